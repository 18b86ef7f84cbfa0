#!/usr/bin/env bash
# Whole-command comparison on a 4000 x 3000 photograph: our --convert to a bitmap beside the
# libraries' own tools writing the same picture (apt-get install netpbm webp hyperfine).
#   PNG, 8-bit RGB                 against pngtopnm > PPM
#   PNG, RGBA and Adam7 interlaced against pngtopnm [-mix -background white] > PPM
#   WebP lossy q80, lossless       against dwebp -bmp
# The photograph is a corpus picture enlarged with Pillow when one is at hand, else the
# program's own sample picture.
set -euo pipefail
bin=$(realpath "${1:-build/vuzad-azi}")
runs=${RUNS:-10}
for tool in hyperfine pngtopnm dwebp convert; do
    command -v "$tool" > /dev/null || { echo "png_webp_compare: $tool is missing" >&2; exit 1; }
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
"$py" -c 'import sys; from PIL import Image
im = Image.open(sys.argv[1]); im.save(sys.argv[2], quality=80); im.save(sys.argv[3], lossless=True)
rgba = im.convert("RGBA"); rgba.putalpha(im.getchannel("R")); rgba.save(sys.argv[4])' \
    "$dir/big.png" "$dir/lossy.webp" "$dir/lossless.webp" "$dir/rgba.png"
convert "$dir/big.png" -interlace PNG "$dir/interlaced.png"
ls -l "$dir"/*.png "$dir"/*.webp | awk '{print $5, $NF}'

ours="$bin --defaults --convert"
compare() {
    hyperfine -N -w 2 -r "$runs" "$@" 2>&1 | grep -E 'Benchmark|Time \(mean|±|faster|slower' | grep -v '^ *$' || true
    echo
}
compare "$ours $dir/big.png $dir/o.bmp" "sh -c 'exec pngtopnm $dir/big.png > $dir/r.ppm'"
compare "$ours $dir/rgba.png $dir/o.bmp" "sh -c 'exec pngtopnm -mix -background white $dir/rgba.png > $dir/r.ppm'"
compare "$ours $dir/interlaced.png $dir/o.bmp" "sh -c 'exec pngtopnm $dir/interlaced.png > $dir/r.ppm'"
compare "$ours $dir/lossy.webp $dir/o.bmp" "dwebp -quiet -bmp -o $dir/r.bmp $dir/lossy.webp"
compare "$ours $dir/lossless.webp $dir/o.bmp" "dwebp -quiet -bmp -o $dir/r.bmp $dir/lossless.webp"
