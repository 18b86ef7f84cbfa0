#!/usr/bin/env bash
# Damaged and hostile inputs from a script's side: exit status 3 for a salvaged read, bombs
# refused at once, and no file left behind by a killed save.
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

"$sample" "$dir/in.bmp" 64 48 || { echo "cannot make sample"; exit 1; }
"$bin" --convert "$dir/in.bmp" "$dir/in.jpg"; check "clean jpeg" 0 $?
"$bin" --convert "$dir/in.bmp" "$dir/in.gif"; check "clean gif" 0 $?
"$bin" --convert "$dir/in.jpg" "$dir/back.bmp"; check "clean read" 0 $?

# Questions answered to go on: the output is written and the status says so.
size=$(stat -c %s "$dir/in.jpg")
head -c $((size / 2)) "$dir/in.jpg" > "$dir/cut.jpg"
msg=$("$bin" --convert "$dir/cut.jpg" "$dir/cut.bmp" 2>&1); st=$?
check "premature JPEG end status" 3 $st
check "premature JPEG end message" "vuzad-azi: Premature end of JPEG file. Abort decompression?" "$(echo "$msg" | head -1)"
[ -s "$dir/cut.bmp" ]; check "salvaged output written" 0 $?
{ printf 'GIF88a'; tail -c +7 "$dir/in.gif"; } > "$dir/v88.gif"
"$bin" --convert "$dir/v88.gif" "$dir/v88.bmp" 2>/dev/null; check "unexpected GIF version status" 3 $?
"$bin" --convert "$dir/in.gif" "$dir/same.bmp"; check "the same GIF without the question" 0 $?

help=$("$bin" --help); check "help status" 0 $?
case $help in *"3 done, but a question about a damaged input"*) ;; *) echo "FAIL: --help names no status 3"; fail=1 ;; esac
version=$("$bin" --version); check "version status" 0 $?
check "version text" "vuzad-azi 1.2" "$version"
# An unknown option is a usage error, never a file the desktop would try to open.
"$bin" --no-such-option >/dev/null 2>&1; check "unknown option status" 2 $?

# 82 bytes declaring 32767 x 32767 x 24 bits: refused, not 3.2 GB of white.
printf '\0\0\2\0\0\0\0\0\0\0\0\0\xff\x7f\xff\x7f\x18\x20' > "$dir/bomb.tga"
head -c 64 /dev/zero >> "$dir/bomb.tga"
msg=$("$bin" --convert "$dir/bomb.tga" "$dir/bomb.gif" 2>&1); st=$?
check "Targa bomb status" 1 $st
check "Targa bomb message" "vuzad-azi: Premature EOF in Targa file" "$msg"
[ -e "$dir/bomb.gif" ]; check "no output of a bomb" 1 $?

# Killed outright while saving: no temporary file stays beside the target.
printf 'BM\x3e\x12\x7a\0\0\0\0\0\x3e\0\0\0\x28\0\0\0\x40\x1f\0\0\x40\x1f\0\0\x01\0\x01\0' > "$dir/wide.bmp"
printf '\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x02\0\0\0\x02\0\0\0\0\0\0\0\xff\xff\xff\0' >> "$dir/wide.bmp"
head -c 8000000 /dev/zero >> "$dir/wide.bmp"
mkdir "$dir/kill"
for delay in 0.05 0.1 0.15 0.2 0.3 0.4; do
  "$bin" --convert "$dir/wide.bmp" "$dir/kill/out.tga" & pid=$!
  sleep $delay
  kill -KILL $pid 2>/dev/null; wait $pid 2>/dev/null
done
left=$(ls -A "$dir/kill" | grep -vc '^out.tga$')
check "nothing left beside the target after SIGKILL" 0 "$left"

exit $fail
