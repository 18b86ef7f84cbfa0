#!/usr/bin/env bash
# Peak memory of a JPEG -> JPEG conversion of a 12000 x 9000 (108-MP) photograph: our --convert
# (optimised coding, as by default) beside djpeg | cjpeg -optimize, each process's maximum
# resident set from /usr/bin/time -v. Goal: ours holds one copy of the picture, about what
# cjpeg -optimize needs, not two. The photograph is a corpus picture enlarged with vips when
# one is at hand, else the program's own sample picture.
# usage: bench/jpeg_memory.sh [PATH/TO/vuzad-azi]
set -euo pipefail
bin=$(realpath "${1:-build/vuzad-azi}")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export VUZAD_AZI_HOME=$dir/home
mkdir -p "$VUZAD_AZI_HOME"

photo=$(ls /work/shared/corpus/photo/kodak/*.png /work/pics/photo/kodak/*.png 2>/dev/null | head -1 || true)
if [ -n "$photo" ] && command -v vips >/dev/null; then
    w=$(vipsheader -f width "$photo"); h=$(vipsheader -f height "$photo")
    vips resize "$photo" "$dir/big.v" "$(echo "12001 / $w" | bc -l)" --vscale "$(echo "9001 / $h" | bc -l)"
    vips crop "$dir/big.v" "$dir/big.ppm" 0 0 12000 9000
    rm -f "$dir/big.v"
else
    "$(dirname "$bin")/vuzad-sample" "$dir/big.ppm" 12000 9000
fi
cjpeg -quality 90 -outfile "$dir/big.jpg" "$dir/big.ppm"
rm -f "$dir/big.ppm"
echo "picture: $(ls -l "$dir/big.jpg" | awk '{print $5}') bytes, 12000x9000"

peak() { /usr/bin/time -v "$@" 2>&1 >/dev/null | sed -n 's/.*Maximum resident set size (kbytes): //p' | tail -1; }
ours=$(peak "$bin" --defaults --convert "$dir/big.jpg" "$dir/ours.jpg")
djpeg_kb=$(peak djpeg -outfile "$dir/big2.ppm" "$dir/big.jpg")
cjpeg_kb=$(peak cjpeg -optimize -outfile "$dir/theirs.jpg" "$dir/big2.ppm")
echo "vuzad-azi --convert JPEG -> JPEG peak: $((ours / 1024)) MB"
echo "djpeg peak: $((djpeg_kb / 1024)) MB, cjpeg -optimize peak: $((cjpeg_kb / 1024)) MB"
theirs=$((djpeg_kb > cjpeg_kb ? djpeg_kb : cjpeg_kb))
echo "ratio to the larger of djpeg | cjpeg -optimize: $(echo "scale=2; $ours / $theirs" | bc)"
