#!/usr/bin/env bash
# Whole commands beside their peers on one 4000 x 3000 photograph made from PHOTO (any picture
# ImageMagick reads; default a Kodak test image of the shared corpus): --apply gamma beside
# pnmgamma and a plain --convert, the JPEG read at 1/8 beside djpeg -scale 1/8, the GIF write
# beside ImageMagick. Best of 7 wall-clock milliseconds each.
# Needs: apt-get install netpbm libjpeg-turbo-progs imagemagick
set -euo pipefail
bin=${1:-build/vuzad-azi}
photo=${2:-../shared/corpus/photo/kodak/kodim01.png}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export VUZAD_AZI_HOME=$dir/home
/usr/bin/convert "$photo" -resize '4000x3000!' "$dir/in.ppm"
ppmtobmp "$dir/in.ppm" > "$dir/in.bmp" 2>/dev/null
cjpeg -quality 90 "$dir/in.ppm" > "$dir/in.jpg"
"$bin" --defaults --convert "$dir/in.bmp" "$dir/in.gif"
"$bin" --defaults --convert "$dir/in.gif" "$dir/in8.bmp"

best() {  # label command...
    local label=$1 best=999999 t0 t1 ms
    shift
    for _ in 1 2 3 4 5 6 7; do
        t0=$(date +%s%N)
        "$@" >/dev/null 2>&1
        t1=$(date +%s%N)
        ms=$(( (t1 - t0) / 1000000 ))
        (( ms < best )) && best=$ms
    done
    printf '%-28s %6d ms\n' "$label" "$best"
}
big=(--defaults --screen 32767x32767)
best "vuzad-azi --apply gamma" "$bin" --convert "$dir/in.bmp" "$dir/g.bmp" "${big[@]}" --apply gamma=50,50,50
best "vuzad-azi --convert" "$bin" --convert "$dir/in.bmp" "$dir/c.bmp" "${big[@]}"
best "pnmgamma 1.5" sh -c "pnmgamma 1.5 '$dir/in.ppm' > '$dir/g.ppm'"
best "vuzad-azi JPEG 1/8" "$bin" --convert "$dir/in.jpg" "$dir/j8.bmp" --defaults --set JpegDenomNormal=8
best "djpeg -scale 1/8" djpeg -scale 1/8 -bmp -outfile "$dir/d8.bmp" "$dir/in.jpg"
best "vuzad-azi GIF write" "$bin" --convert "$dir/in8.bmp" "$dir/o.gif" --defaults
best "ImageMagick GIF write" /usr/bin/convert "$dir/in8.bmp" "$dir/m.gif"
