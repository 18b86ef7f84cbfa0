#!/usr/bin/env bash
# The headless runs that draw text (a contact sheet's labels, the text operation) end without
# a leak: LeakSanitizer checks at exit, with only the libraries' own blocks suppressed.
set -u
bin=$1
here=$(cd "$(dirname "$0")" && pwd)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export VUZAD_AZI_HOME=$dir/home
export LSAN_OPTIONS=suppressions=$here/../lsan_suppressions.txt:print_suppressions=0
fail=0

# A program without the leak checker would pass whatever it leaked.
ldd "$bin" | grep -q liblsan || { echo "FAIL: $bin is not built with LeakSanitizer"; exit 1; }
[ -f "$(dirname "$bin")/vuzad-azi-desktop.so" ] || { echo "FAIL: no text service beside $bin"; exit 1; }

"$(dirname "$bin")/vuzad-sample" "$dir/a.bmp" 64 48 || { echo "cannot make sample"; exit 1; }
cp "$dir/a.bmp" "$dir/b.bmp"

# what | arguments | the file it writes
while IFS='|' read -r what args out; do
  # shellcheck disable=SC2086  # the arguments are split as written in the table
  (cd "$dir" && "$bin" --defaults $args) > "$dir/err.txt" 2>&1
  st=$?
  if [ $st -ne 0 ] || grep -q LeakSanitizer "$dir/err.txt"; then
    echo "FAIL: $what: status $st"; cat "$dir/err.txt"; fail=1
  fi
  [ -s "$dir/$out" ] || { echo "FAIL: $what: $out not written"; fail=1; }
done <<'TABLE'
contact sheet|--contact-sheet sheet.bmp a.bmp b.bmp|sheet.bmp
text operation|--convert a.bmp text.bmp --apply text=2,2,60,40|text.bmp
TABLE

[ $fail -eq 0 ] && echo "text_runs: ok"
exit $fail
