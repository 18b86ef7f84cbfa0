#!/bin/bash
# A JPEG file only turned, mirrored or cropped at block edges since it was read is saved from
# its coded data: the saved file must decode (djpeg) to the very pixels of jpegtran -perfect with
# the same transform, and hold the same quantisation tables (transposed by a quarter turn, as
# jpegtran does), whatever JpegQuality says. Where the transform cannot be perfect, or the
# pixels were changed in another way, the picture is encoded as before.
set -eu
bin="$1"
for tool in jpegtran djpeg cjpeg exiftool; do
  command -v "$tool" > /dev/null || { echo "jpeg_lossless_turns: $tool missing"; exit 77; }
done
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export VUZAD_AZI_HOME=$dir/home
fail=0
bad() { echo "FAIL: $*"; fail=1; }

# 128 x 96 in 16 x 16 blocks (4:2:0), and 123 x 90, whose right and bottom blocks are partial.
python3 -c "
import random, sys
r = random.Random(9); w, h = 128, 96
sys.stdout.buffer.write(b'P6 %d %d 255\n' % (w, h) + bytes(r.randrange(256) for _ in range(w * h * 3)))" > "$dir/start.ppm"
cjpeg -quality 90 -sample 2x2 "$dir/start.ppm" > "$dir/src.jpg"
jpegtran -crop 123x90+0+0 "$dir/src.jpg" > "$dir/odd.jpg"

same_pixels() { cmp -s <(djpeg -pnm "$1") <(djpeg -pnm "$2"); }
tables() { djpeg -verbose -verbose "$1" 2>&1 > /dev/null | grep -A8 "Define Quantization Table" | grep -v "^--"; }

# operations of --apply | the same transform for jpegtran
while IFS='|' read -r apply transform; do
  args=()
  for op in $apply; do args+=(--apply "$op"); done
  "$bin" --convert "$dir/src.jpg" "$dir/out.jpg" --set JpegQuality=20 "${args[@]}"
  jpegtran -perfect $transform "$dir/src.jpg" > "$dir/want.jpg"
  same_pixels "$dir/out.jpg" "$dir/want.jpg" || bad "$apply: pixels differ from jpegtran $transform"
  [ "$(tables "$dir/out.jpg")" = "$(tables "$dir/want.jpg")" ] || bad "$apply: quantisation tables differ"
done << 'TABLE'
rotate-right|-rotate 90
rotate-left|-rotate 270
flip-h|-flip horizontal
flip-v|-flip vertical
rotate-right rotate-right|-rotate 180
rotate-right flip-h|-transpose
rotate-left flip-h|-transverse
crop=16,32,79,95|-crop 64x64+16+32
rotate-right crop=32,16,95,63|-rotate 90 -crop 64x48+32+16
TABLE

# A quarter turn's tables are the source's transposed: not simply equal to them.
"$bin" --convert "$dir/src.jpg" "$dir/out.jpg" --apply rotate-right
[ "$(tables "$dir/out.jpg")" != "$(tables "$dir/src.jpg")" ] || bad "quarter turn kept untransposed tables"

# The EXIF orientation of reading is a turn like the others, and the saved tag says "as stored".
cp "$dir/src.jpg" "$dir/turned.jpg"
# The file's metadata goes with it as a save writes it, or none when KeepMetadata=0.
exiftool -q -overwrite_original -Orientation#=6 -Make=TestCam "$dir/turned.jpg"
"$bin" --convert "$dir/turned.jpg" "$dir/out.jpg" --set JpegQuality=20
jpegtran -perfect -rotate 90 "$dir/turned.jpg" > "$dir/want.jpg"
same_pixels "$dir/out.jpg" "$dir/want.jpg" || bad "EXIF orientation 6: pixels differ from jpegtran -rotate 90"
[ "$(exiftool -s3 -n -Orientation "$dir/out.jpg")" = 1 ] || bad "EXIF orientation not reset to 1"
[ "$(exiftool -s3 -Make "$dir/out.jpg")" = TestCam ] || bad "camera make not kept by a lossless turn"
"$bin" --convert "$dir/turned.jpg" "$dir/out.jpg" --set JpegQuality=20 --set KeepMetadata=0
same_pixels "$dir/out.jpg" "$dir/want.jpg" || bad "KeepMetadata=0: the turn was not lossless"
[ -z "$(exiftool -s3 -Make "$dir/out.jpg")" ] || bad "KeepMetadata=0: camera make kept"

# Not perfect (partial blocks would move), a crop off the block edges, pixels changed, or neither
# turned nor cropped (a conversion at the quality asked for): encoded again, at the whole size
# (no edge trimmed).
! jpegtran -perfect -rotate 90 "$dir/odd.jpg" > /dev/null 2>&1 || bad "fixture: odd.jpg turns perfectly"
while IFS='|' read -r source apply size; do
  args=()
  for op in $apply; do args+=(--apply "$op"); done
  "$bin" --convert "$dir/$source" "$dir/out.jpg" --set JpegQuality=20 "${args[@]}"
  got=$(djpeg -pnm "$dir/out.jpg" | head -c 20 | sed -n 2p)
  [ "$got" = "$size" ] || bad "$source $apply: size $got, not $size"
  # Quality 20 through the encoder: far smaller than the quality-90 source.
  [ "$(stat -c %s "$dir/out.jpg")" -lt $(( $(stat -c %s "$dir/$source") / 2 )) ] || bad "$source $apply: not encoded again"
done << 'TABLE'
odd.jpg|rotate-right|90 123
src.jpg|crop=8,8,71,71|64 64
src.jpg|rotate-right negative|96 128
src.jpg|resize=64x48 rotate-right|48 64
src.jpg||128 96
src.jpg|flip-h flip-h|128 96
TABLE

[ $fail = 0 ] && echo "jpeg_lossless_turns: ok"
exit $fail
