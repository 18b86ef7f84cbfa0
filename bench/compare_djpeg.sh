#!/bin/bash
# Colour reduction to 256 colours beside the peers, on one photo-sized picture:
#   our ReduceColors (quantize_bench), djpeg -colors 256 (its two-pass quantizer, the decode
#   time taken out by timing a plain djpeg of the same file) and ImageMagick's
#   -dither FloydSteinberg -colors 256; the mean squared error of each against the decoded
#   picture; the peak memory of a two-pass reduced bitmap read against djpeg's.
# usage: bench/compare_djpeg.sh BUILD_DIR   (configured with -DVUZAD_BENCH=ON)
set -eu
build="${1:?usage: compare_djpeg.sh BUILD_DIR}"
bench="$build/bench/quantize_bench"
program="$build/vuzad-azi"
runs="${RUNS:-5}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Best wall time of $runs runs of a command, in milliseconds.
best_ms() {
    local best=""
    for _ in $(seq "$runs"); do
        local start end
        start=$(date +%s%N)
        "$@" >/dev/null 2>&1
        end=$(date +%s%N)
        local ms=$(( (end - start) / 1000000 ))
        if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
    done
    echo "$best"
}
per_mp() { python3 -c "print('%.1f' % ($1 / $2))"; }
peak_kb() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }

"$bench" --write-ppm="$work/photo.ppm"
cjpeg -quality 92 "$work/photo.ppm" >"$work/photo.jpg"
djpeg "$work/photo.jpg" >"$work/decoded.ppm"
read -r width height < <(head -c 20 "$work/decoded.ppm" | tr -s '\n' ' ' | awk '{print $2, $3}')
mp=$(python3 -c "print($width * $height / 1e6)")
echo "picture: ${width}x${height} (${mp} MP), JPEG quality 92"

plain=$(best_ms djpeg "$work/photo.jpg")
fs=$(best_ms djpeg -colors 256 "$work/photo.jpg")
nodither=$(best_ms djpeg -colors 256 -dither none "$work/photo.jpg")
io=$(best_ms convert "$work/decoded.ppm" "$work/im_io.ppm")
im=$(best_ms convert "$work/decoded.ppm" -dither FloydSteinberg -colors 256 "$work/im.ppm")
djpeg -colors 256 "$work/photo.jpg" >"$work/djpeg_fs.ppm"
djpeg -colors 256 -dither none "$work/photo.jpg" >"$work/djpeg_none.ppm"

echo
echo "peer                                   ms/MP    mse"
printf "djpeg plain decode                    %6s\n" "$(per_mp "$plain" "$mp")"
printf "djpeg -colors 256 quantizer only      %6s  %6s\n" "$(per_mp $((fs - plain)) "$mp")" "$("$bench" --mse "$work/decoded.ppm" "$work/djpeg_fs.ppm")"
printf "djpeg -colors 256 -dither none only   %6s  %6s\n" "$(per_mp $((nodither - plain)) "$mp")" "$("$bench" --mse "$work/decoded.ppm" "$work/djpeg_none.ppm")"
printf "ImageMagick FS 256 (less its file io) %6s  %6s\n" "$(per_mp $((im - io)) "$mp")" "$("$bench" --mse "$work/decoded.ppm" "$work/im.ppm")"

echo
echo "ours, on the same decoded picture:"
"$bench" --input="$work/decoded.ppm" --benchmark_filter='Reduce256|Windows' 2>/dev/null | grep '^BM_'

if [ -x "$program" ]; then
    "$bench" --write-bmp="$work/photo.bmp"
    ours=$(peak_kb "$program" --convert "$work/photo.bmp" "$work/out.bmp" --defaults --set NeedQuantizeRead=1 --set NColorsCreatePal=256)
    theirs=$(peak_kb djpeg -colors 256 -bmp "$work/photo.jpg")
    echo
    echo "peak memory: two-pass reduced bitmap read and save ${ours} KB, djpeg -colors 256 ${theirs} KB" \
         "(ratio $(python3 -c "print('%.2f' % ($ours / $theirs))"))"
fi
