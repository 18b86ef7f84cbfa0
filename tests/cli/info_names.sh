#!/bin/bash
# --info shows a name the shell would misread (a line end, a quote, a space, bytes that are
# not text) quoted as ls shows it by default, so each file stays one line.
# Usage: info_names.sh PATH-TO-vuzad-azi
set -u
BIN=$1
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export VUZAD_AZI_HOME=$WORK/home LC_ALL=C.UTF-8
mkdir -p "$VUZAD_AZI_HOME"
ls --quoting-style=shell-escape / >/dev/null 2>&1 || { echo "this ls has no shell-escape quoting"; exit 77; }
failures=0
cd "$WORK"
names=("plain.bmp" "a b.bmp" "it's.bmp" "a'b\$c.bmp" "#x.bmp" $'two\nlines.bmp' $'\nfirst.bmp' $'tab\there.bmp'
       $'bell\a.bmp' $'bad\xff.bmp' $'nel\xc2\x85.bmp' "é ü.bmp")
for name in "${names[@]}"; do
    : >"$name"
    quoted=$(ls -d --quoting-style=shell-escape -- "$name")
    shown=$("$BIN" --info "$name")
    [[ "$shown" == "$quoted: "* && $(printf '%s\n' "$shown" | wc -l) -eq 1 ]] ||
        { echo "FAIL: --info printed [$shown], ls shows [$quoted]"; failures=$((failures + 1)); }
done
[ $failures -eq 0 ] && echo "all --info name tests passed"
exit $((failures > 0))
