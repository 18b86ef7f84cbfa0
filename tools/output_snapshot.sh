#!/usr/bin/env bash
# Records what the headless program makes of a folder of pictures, so that a change which
# must not alter any output can be checked against the program before it:
#   tools/output_snapshot.sh BIN PICTURES_DIR > before.txt   (then again with the new BIN; diff)
# One line per run: the input, the command, the exit status, and hashes of the output file
# and of standard error. Every picture is converted to every type, --info reads them all, and
# a photograph goes through every --apply operation.
set -uo pipefail
bin=$(realpath "$1"); pictures=$(realpath "$2")
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
export VUZAD_AZI_HOME="$work/home"; mkdir -p "$VUZAD_AZI_HOME"
export bin work

hash() { if [ -f "$1" ]; then sha1sum < "$1" | cut -c1-16; else echo none; fi; }
export -f hash

run() {  # NAME ARGS... : runs the program, prints one line
    local name=$1; shift
    local out="$work/out.$BASHPID" err="$work/err.$BASHPID"
    rm -f "$out"
    "$bin" "${@//@OUT@/$out}" >/dev/null 2>"$err"
    local status=$?
    echo "$name $status $(hash "$out") $(hash "$err")"
    rm -f "$out" "$err"
}
export -f run

convert_all() {
    local file=$1 rel=${1#"$pictures"/}
    for type in jpeg bmp os2 gif tga png webp; do
        run "$rel:$type" --convert "$file" @OUT@ --type "$type" --defaults
    done
}
export -f convert_all; export pictures

find "$pictures" -type f | sort | xargs -P "$(nproc)" -I{} bash -c 'convert_all "$1"' _ {} | sort

find "$pictures" -type f | sort | (cd "$work" && xargs -d '\n' "$bin" --info 2>&1) | sed "s|$pictures/||" | sha1sum | sed 's/^/info /'
"$bin" --help 2>&1 | sha1sum | sed 's/^/help /'
"$bin" --dump-settings --defaults 2>&1 | sha1sum | sed 's/^/dump-settings /'

photo=$(find "$pictures" -type f \( -name '*.png' -o -name '*.jpg' \) | sort | head -1)
if [ -n "$photo" ]; then
    for op in gamma=10,20,30 balance=5,-5,10 hsv=10,20,-10 ycbcr=5,5,5 contrast=40 sineh=30 log=30 exp=3 \
              grayscale negative 'curve=x*x/255' filter=0 filter=3 flip-h flip-v rotate-left rotate-right \
              resize=100x77 colors=16 colors=2 colors=256 colors=true redimension=300x200 crop=10,10,90,60 \
              gamma=1 contrast=999 unknown; do
        run "apply:$op" --convert "$photo" @OUT@ --type bmp --defaults --apply "$op"
    done
fi
