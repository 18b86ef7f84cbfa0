#!/usr/bin/env bash
# Runs over many files beside their peers, on 48 photographs of 4000 x 3000 (JPEG, quality 90)
# made by the program itself:
#   --contact-sheet (800 x 600, read at a reduced JPEG scale) beside ImageMagick's montage with
#   its jpeg:size hint on the same grid, and
#   --batch-jpeg (quality 75, optimised tables) beside a djpeg | cjpeg loop with those settings.
# Prints the best of three wall times and the peak memory of each.
# Needs imagemagick and libjpeg-turbo-progs (apt-get install imagemagick libjpeg-turbo-progs).
set -euo pipefail
bin=$(realpath "${1:-build/vuzad-azi}")
sample=$(dirname "$bin")/vuzad-sample
runs=${RUNS:-3}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export VUZAD_AZI_HOME=$dir/home QT_QPA_PLATFORM=offscreen
mkdir -p "$VUZAD_AZI_HOME" "$dir/src"
"$sample" "$dir/photo.bmp" 4000 3000
# Four different pictures, so that the files are not all the same.
"$bin" --defaults --set JpegQuality=90 --convert "$dir/photo.bmp" "$dir/v0.jpg"
"$bin" --defaults --set JpegQuality=90 --apply negative --convert "$dir/photo.bmp" "$dir/v1.jpg"
"$bin" --defaults --set JpegQuality=90 --apply flip-h --convert "$dir/photo.bmp" "$dir/v2.jpg"
"$bin" --defaults --set JpegQuality=90 --apply rotate-left --apply rotate-left --convert "$dir/photo.bmp" "$dir/v3.jpg"
for i in $(seq -w 1 48); do cp "$dir/v$((10#$i % 4)).jpg" "$dir/src/p$i.jpg"; done
files=("$dir"/src/p*.jpg)

# best_of LABEL COMMAND...: the best wall time and the largest peak resident size of the runs.
best_of() {
    local label=$1; shift
    local best="" peak=0
    for _ in $(seq "$runs"); do
        [ -n "${PREPARE:-}" ] && eval "$PREPARE"
        /usr/bin/time -f '%e %M' -o "$dir/time" "$@" >/dev/null 2>"$dir/err" || { cat "$dir/err"; return 1; }
        read -r t m <"$dir/time"
        if [ -z "$best" ] || awk "BEGIN{exit !($t < $best)}"; then best=$t; fi
        [ "$m" -gt "$peak" ] && peak=$m
    done
    printf '%-44s %7.2f s %8d KiB\n' "$label" "$best" "$peak"
}

echo "contact sheet of ${#files[@]} photos 4000x3000, sheet 800x600:"
best_of "vuzad-azi --contact-sheet" "$bin" --defaults --contact-sheet "$dir/sheet.jpg" "${files[@]}"
# The same grid: 7 x 7 cells of 108 x 68 with 5-pixel gaps and the file name below.
best_of "montage -define jpeg:size=216x136" montage -define jpeg:size=216x136 -label '%f' \
    -tile 7x7 -geometry 108x68+5+5 "${files[@]}" "$dir/montage.jpg"

echo "batch JPEG of ${#files[@]} photos, quality 75, optimised:"
mkdir -p "$dir/batch" "$dir/out"
# The batch rewrites its JPEG sources in place: each run starts from fresh copies.
PREPARE="rm -f '$dir'/batch/*; cp '$dir'/src/p*.jpg '$dir/batch/'"
ls "$dir"/src/p*.jpg | sed "s|/src/|/batch/|" >"$dir/list.txt"
best_of "vuzad-azi --batch-jpeg" "$bin" --defaults --set JpegQuality=75 --set JpegEntOpt=1 --batch-jpeg --list "$dir/list.txt"
PREPARE=""
cat >"$dir/loop.sh" <<LOOP
for f in "$dir"/src/p*.jpg; do djpeg "\$f" | cjpeg -quality 75 -optimize >"$dir/out/\$(basename "\$f")"; done
LOOP
best_of "djpeg | cjpeg loop" bash "$dir/loop.sh"
