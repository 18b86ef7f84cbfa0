#!/bin/bash
# The README's many-machine recipe, run as written with GNU parallel's login to this machine
# (-S :), so that it cannot rot: every picture converted, the same bytes as --convert.
# Usage: parallel_hosts.sh PATH-TO-vuzad-azi
set -u
command -v parallel >/dev/null || { echo "SKIP: GNU parallel is not installed"; exit 77; }
BIN=$1
SAMPLE=$(dirname "$BIN")/vuzad-sample
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
# parallel keeps its own files under HOME; the hosts find the program on PATH.
export HOME=$WORK/home VUZAD_AZI_HOME=$WORK/home PATH=$(dirname "$BIN"):$PATH QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME/.parallel" && touch "$HOME/.parallel/will-cite"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cd "$WORK" && mkdir -p "archive/2019" "archive/2020 trip" || exit 1
"$SAMPLE" archive/2019/a.bmp 320 200 && "$SAMPLE" archive/2019/b.bmp 64 48 --palette &&
    "$SAMPLE" "archive/2020 trip/c d.bmp" 200 320 || { echo "cannot make samples"; exit 1; }
cp -r archive reference
for f in reference/2019/a reference/2019/b "reference/2020 trip/c d"; do
    "$BIN" --convert "$f.bmp" "$f.jpg" || fail "cannot convert $f.bmp"
done

# As in the README, with ":" for the list of hosts.
find archive -name '*.bmp' >photos.txt
parallel --sshlogin : --transferfile {} --return {.}.jpg --cleanup \
    vuzad-azi --convert {} {.}.jpg :::: photos.txt 2>err.txt
rc=$?
[ $rc -eq 0 ] || fail "parallel: status $rc: $(cat err.txt)"
for f in 2019/a 2019/b "2020 trip/c d"; do
    cmp -s "archive/$f.jpg" "reference/$f.jpg" || fail "archive/$f.jpg is not what --convert writes"
    [ -e "archive/$f.bmp" ] || fail "archive/$f.bmp was removed"
done

# A failed picture makes parallel's status non-zero and is named.
printf 'not a picture' >archive/2019/bad.bmp
find archive -name '*.bmp' >photos.txt
parallel --sshlogin : --transferfile {} --return {.}.jpg --cleanup \
    vuzad-azi --convert {} {.}.jpg :::: photos.txt 2>err.txt
rc=$?
[ $rc -eq 1 ] || fail "parallel with one bad picture: status $rc"
grep -q "^vuzad-azi: " err.txt || fail "no message for the bad picture: $(cat err.txt)"

[ $failures -eq 0 ] && echo "parallel_hosts: all passed"
exit $((failures > 0))
