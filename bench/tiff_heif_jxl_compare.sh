#!/usr/bin/env bash
# Whole-command comparison on a 4000 x 3000 photograph: our --convert beside the libraries' own
# tools on the same file (apt-get install libtiff-tools libheif-examples libjxl-tools hyperfine).
# Reading: our --convert to a bitmap beside
#   TIFF, LZW RGB and Deflate tiles        tiff2rgba -c none (an uncompressed RGBA TIFF)
#   HEIC, AVIF at quality 90               heif-convert to Y4M (its cheapest output)
#   JPEG XL lossy d1, lossless             djxl to PPM
# Writing, from a bitmap, at the same settings: TIFF Deflate beside tiffcp -c zip:2, AVIF and
# HEIC at quality 90 beside heif-enc -q 90, JPEG XL lossless beside cjxl -d 0, lossy at
# JPEG quality 75 (distance 2.35) beside cjxl -d 2.35, and a JPEG recompressed beside cjxl.
# The photograph is a corpus picture enlarged with Pillow when one is at hand, else the
# program's own sample picture.
set -euo pipefail
bin=$(realpath "${1:-build/vuzad-azi}")
runs=${RUNS:-5}
for tool in hyperfine tiff2rgba tiffcp heif-enc heif-convert cjxl djxl convert; do
    command -v "$tool" > /dev/null || { echo "tiff_heif_jxl_compare: $tool is missing" >&2; exit 1; }
done
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export VUZAD_AZI_HOME=$dir/home
mkdir -p "$VUZAD_AZI_HOME"
py=/usr/bin/python3

photo=$(ls /work/shared/corpus/photo/kodak/*.png 2>/dev/null | head -1 || true)
if [ -n "$photo" ] && "$py" -c 'import PIL' 2>/dev/null; then
    "$py" -c 'import sys; from PIL import Image
Image.open(sys.argv[1]).convert("RGB").resize((4000, 3000), Image.BICUBIC).save(sys.argv[2])' "$photo" "$dir/big.png"
else
    "$(dirname "$bin")/vuzad-sample" "$dir/sample.bmp" 4000 3000
    "$bin" --defaults --convert "$dir/sample.bmp" "$dir/big.png"
fi
convert "$dir/big.png" "$dir/big.ppm"
"$bin" --defaults --convert "$dir/big.png" "$dir/big.bmp"
convert "$dir/big.png" "$dir/big.tif"
tiffcp -c lzw:2 "$dir/big.tif" "$dir/lzw.tif"
tiffcp -c zip -t -w 256 -l 256 "$dir/big.tif" "$dir/tiles.tif"
heif-enc -q 90 "$dir/big.png" -o "$dir/big.heic" > /dev/null
heif-enc -q 90 "$dir/big.png" -o "$dir/big.avif" > /dev/null
cjxl "$dir/big.png" "$dir/lossy.jxl" -d 1 > /dev/null 2>&1
cjxl "$dir/big.png" "$dir/lossless.jxl" -d 0 > /dev/null 2>&1
convert "$dir/big.png" -quality 90 "$dir/big.jpg"
ls -l "$dir"/big.* "$dir"/*.tif "$dir"/*.jxl | awk '{print $5, $NF}'

ours="$bin --defaults --convert"
compare() {
    hyperfine -N -w 1 -r "$runs" "$@" 2>&1 | grep -E 'Benchmark|Time \(mean|±|faster|slower' | grep -v '^ *$' || true
    echo
}
echo "== reading"
compare "$ours $dir/lzw.tif $dir/o.bmp" "tiff2rgba -c none $dir/lzw.tif $dir/r.tif"
compare "$ours $dir/tiles.tif $dir/o.bmp" "tiff2rgba -c none $dir/tiles.tif $dir/r.tif"
compare "$ours $dir/big.heic $dir/o.bmp" "heif-convert $dir/big.heic $dir/r.y4m"
compare "$ours $dir/big.avif $dir/o.bmp" "heif-convert $dir/big.avif $dir/r.y4m"
compare "$ours $dir/lossy.jxl $dir/o.bmp" "djxl $dir/lossy.jxl $dir/r.ppm"
compare "$ours $dir/lossless.jxl $dir/o.bmp" "djxl $dir/lossless.jxl $dir/r.ppm"
echo "== writing"
compare "$ours $dir/big.bmp $dir/o.tif" "tiffcp -c zip:2 $dir/big.tif $dir/w.tif"
compare "$ours $dir/big.bmp $dir/o.avif" "heif-enc -q 90 $dir/big.png -o $dir/w.avif"
compare "$ours $dir/big.bmp $dir/o.heic" "heif-enc -q 90 $dir/big.png -o $dir/w.heic"
compare "$ours $dir/big.bmp $dir/o.jxl" "cjxl $dir/big.ppm $dir/w.jxl -d 0 --quiet"
compare "$ours $dir/big.bmp $dir/o.jxl --set JxlLossless=0" "cjxl $dir/big.ppm $dir/w.jxl -d 2.35 --quiet"
compare "$ours $dir/big.jpg $dir/o.jxl" "cjxl $dir/big.jpg $dir/w.jxl --quiet"
