#!/usr/bin/env bash
# The headless converter: exit statuses, messages on standard error, --info lines.
set -u
bin=$1
sample=$(dirname "$bin")/vuzad-sample
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export VUZAD_AZI_HOME=$dir/home
fail=0
check() {  # check WHAT EXPECTED ACTUAL
  if [ "$2" != "$3" ]; then echo "FAIL: $1: expected [$2], got [$3]"; fail=1; fi
}

"$sample" "$dir/in.bmp" 33 17 || { echo "cannot make sample"; exit 1; }
"$sample" "$dir/pal.bmp" 33 17 --palette

"$bin" --convert "$dir/in.bmp" "$dir/out.bmp"; check "bmp to bmp" 0 $?
cmp -s "$dir/in.bmp" "$dir/out.bmp"; check "identical re-save" 0 $?

"$bin" --convert "$dir/in.bmp" "$dir/out.dib" --type os2; check "os2" 0 $?
check "info of os2" "$dir/out.dib: OS/2 BMP 33x17" "$("$bin" --info "$dir/out.dib")"
check "info of bmp" "$dir/pal.bmp: Windows BMP 33x17" "$("$bin" --info "$dir/pal.bmp")"

"$bin" --convert "$dir/out.dib" "$dir/back.bmp"; check "os2 back" 0 $?
cmp -s "$dir/in.bmp" "$dir/back.bmp"; check "os2 round trip" 0 $?

# The content decides, not the name.
cp "$dir/in.bmp" "$dir/photo.jpg"
check "bmp named jpg" "$dir/photo.jpg: Windows BMP 33x17" "$("$bin" --info "$dir/photo.jpg")"

# A file too short for any header is no picture (the weakest test, Targa's, takes it only so
# that a read can say the file ends early).
: > "$dir/empty.bmp"; printf 'hello' > "$dir/hello.jpg"
check "info of short files" "$dir/empty.bmp: too short to hold a picture
$dir/hello.jpg: too short to hold a picture" "$("$bin" --info "$dir/empty.bmp" "$dir/hello.jpg")"
"$bin" --info "$dir/empty.bmp" >/dev/null; check "info of a short file fails" 1 $?

# A folder lists its pictures in natural order; other files are left out.
mkdir "$dir/folder"
cp "$dir/in.bmp" "$dir/folder/shot10.bmp"
cp "$dir/pal.bmp" "$dir/folder/shot9.jpg"
echo "some words, not a picture" > "$dir/folder/notes.txt"
check "info of a folder" "$dir/folder/shot9.jpg: Windows BMP 33x17
$dir/folder/shot10.bmp: Windows BMP 33x17" "$("$bin" --info "$dir/folder")"

# A 1-bit file reads and writes row by row: a progress line only when standard error is a terminal.
printf 'BM\x46\0\0\0\0\0\0\0\x3e\0\0\0\x28\0\0\0\x08\0\0\0\x02\0\0\0\x01\0\x01\0' > "$dir/one.bmp"
printf '\0\0\0\0\x08\0\0\0\0\0\0\0\0\0\0\0\x02\0\0\0\x02\0\0\0' >> "$dir/one.bmp"
printf '\0\0\0\0\xff\xff\xff\0\x55\0\0\0\xaa\0\0\0' >> "$dir/one.bmp"
msg=$("$bin" --convert "$dir/one.bmp" "$dir/One.bmp" 2>&1); check "1-bit convert" "" "$msg"
cmp -s "$dir/one.bmp" "$dir/One.bmp"; check "1-bit round trip" 0 $?
if command -v script >/dev/null; then
  tty=$(script -qec "'$bin' --convert '$dir/one.bmp' '$dir/One.bmp'" /dev/null | tr '\r' '\n')
  case $tty in *"one.bmp-50%"*"one.bmp-50%"*) ;; *) echo "FAIL: no progress line on a terminal [$tty]"; fail=1 ;; esac
fi

# Killed while saving: the temporary file beside the target goes with the program.
printf 'BM\x3e\x12\x7a\0\0\0\0\0\x3e\0\0\0\x28\0\0\0\x40\x1f\0\0\x40\x1f\0\0\x01\0\x01\0' > "$dir/wide.bmp"
printf '\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x02\0\0\0\x02\0\0\0\0\0\0\0\xff\xff\xff\0' >> "$dir/wide.bmp"
head -c 8000000 /dev/zero >> "$dir/wide.bmp"
mkdir "$dir/kill"
"$bin" --convert "$dir/wide.bmp" "$dir/kill/out.bmp" & pid=$!
for _ in $(seq 400); do ls -A "$dir/kill" | grep -q vz && break; sleep 0.002; done
kill -TERM $pid 2>/dev/null; wait $pid
left=$(ls -A "$dir/kill" | grep -c vz); check "no temporary left after a kill" 0 "$left"

# Failures: status 1 and the message on standard error.
printf 'hello' > "$dir/junk.bin"
msg=$("$bin" --convert "$dir/junk.bin" "$dir/x.bmp" 2>&1 >/dev/null); st=$?
check "junk status" 1 $st
case $msg in "vuzad-azi: "*) ;; *) echo "FAIL: junk message [$msg]"; fail=1 ;; esac
"$bin" --convert "$dir/missing.bmp" "$dir/x.bmp" 2>/dev/null; check "missing status" 1 $?
msg=$("$bin" --convert "$dir/missing.bmp" "$dir/x.bmp" 2>&1)
check "missing message" "vuzad-azi: Cannot open: $dir/missing.bmp: No such file or directory" "$msg"
[ -e "$dir/x.bmp" ]; check "no output on failure" 1 $?

# A failed save keeps the old file.
echo keep > "$dir/old.bmp"
"$bin" --convert "$dir/in.bmp" "$dir/old.bmp" --type nonsense 2>/dev/null; check "bad type is usage" 2 $?
check "old file kept" keep "$(cat "$dir/old.bmp")"

# Usage errors.
"$bin" --convert "$dir/in.bmp" 2>/dev/null; check "one file" 2 $?
"$bin" --info 2>/dev/null; check "info without files" 2 $?
"$bin" --convert a b --bogus 2>/dev/null; check "unknown option" 2 $?
"$bin" --convert "$dir/in.bmp" "$dir/o.bmp" --set NoSuchKey=1 2>/dev/null; check "unknown key" 2 $?

exit $fail
