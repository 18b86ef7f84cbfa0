#!/usr/bin/env bash
# Whole-command comparison on a 4000 x 3000 photograph: our --convert beside libjpeg-turbo's
# own tools on the same files (apt-get install libjpeg-turbo-progs hyperfine).
#   reading  q90 JPEG -> BMP at 1/1, 1/2, 1/8       against djpeg -bmp [-scale 1/N]
#   writing  BMP -> q75 JPEG, plain and optimised   against cjpeg -quality 75 [-optimize]
#   reduced  JPEG -> 256-colour BMP (two passes)    against djpeg -colors 256 -bmp
# The photograph is a corpus picture enlarged with Pillow when one is at hand, else the
# program's own sample picture.
set -euo pipefail
bin=$(realpath "${1:-build/vuzad-azi}")
runs=${RUNS:-10}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export VUZAD_AZI_HOME=$dir/home
mkdir -p "$VUZAD_AZI_HOME"

photo=$(ls /work/shared/corpus/photo/kodak/*.png 2>/dev/null | head -1 || true)
if [ -n "$photo" ] && /usr/bin/python3 -c 'import PIL' 2>/dev/null; then
    /usr/bin/python3 -c 'import sys; from PIL import Image
Image.open(sys.argv[1]).convert("RGB").resize((4000, 3000), Image.BICUBIC).save(sys.argv[2])' "$photo" "$dir/big.ppm"
    cjpeg -quality 90 -outfile "$dir/big.jpg" "$dir/big.ppm"
else
    "$(dirname "$bin")/vuzad-sample" "$dir/sample.bmp" 4000 3000
    cjpeg -quality 90 -outfile "$dir/big.jpg" "$dir/sample.bmp"
fi
djpeg -bmp -outfile "$dir/big.bmp" "$dir/big.jpg"
ls -l "$dir/big.jpg" "$dir/big.bmp" | awk '{print $5, $NF}'

ours="$bin --defaults --convert"
compare() {
    hyperfine -N -w 2 -r "$runs" "$@" 2>&1 | grep -E 'Benchmark|Time \(mean|±|faster|slower' | grep -v '^ *$' || true
    echo
}
compare "$ours $dir/big.jpg $dir/o1.bmp" "djpeg -bmp -outfile $dir/r1.bmp $dir/big.jpg"
compare "$ours $dir/big.jpg $dir/o2.bmp --set JpegDenomNormal=2" "djpeg -scale 1/2 -bmp -outfile $dir/r2.bmp $dir/big.jpg"
compare "$ours $dir/big.jpg $dir/o8.bmp --set JpegDenomNormal=8" "djpeg -scale 1/8 -bmp -outfile $dir/r8.bmp $dir/big.jpg"
compare "$ours $dir/big.bmp $dir/o.jpg --set JpegEntOpt=0" "cjpeg -quality 75 -outfile $dir/r.jpg $dir/big.bmp"
compare "$ours $dir/big.bmp $dir/oo.jpg --set JpegEntOpt=1" "cjpeg -quality 75 -optimize -outfile $dir/ro.jpg $dir/big.bmp"
compare "$ours $dir/big.jpg $dir/q.bmp --set NeedQuantizeRead=1 --set UseSysPalette=0 --set NColorsCreatePal=256" \
    "djpeg -colors 256 -bmp -outfile $dir/rq.bmp $dir/big.jpg"
