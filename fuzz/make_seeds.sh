#!/usr/bin/env bash
# Small seed corpora for the fuzz targets, written by the program itself: tiny pictures in
# every format and depth it saves, the settings file it writes, a few expressions.
#   fuzz/make_seeds.sh build/vuzad-azi fuzz-corpus
set -euo pipefail
bin=$1
out=$2
sample=$(dirname "$bin")/vuzad-sample
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VUZAD_AZI_HOME=$work/home
mkdir -p "$out"/{bmp,gif,jpeg,targa,png,webp,tiff,heif,avif,jxl,settings,expression,color_profile}
"$sample" "$work/true.bmp" 13 7
"$sample" "$work/pal.bmp" 9 5 --palette
for pic in true pal; do
  for t in bmp os2; do "$bin" --convert "$work/$pic.bmp" "$out/bmp/$pic.$t" --type $t; done
  "$bin" --convert "$work/$pic.bmp" "$out/gif/$pic.gif"
  "$bin" --convert "$work/$pic.bmp" "$out/targa/$pic.tga"
  "$bin" --convert "$work/$pic.bmp" "$out/jpeg/$pic.jpg"
  "$bin" --convert "$work/$pic.bmp" "$out/png/$pic.png"
  "$bin" --convert "$work/$pic.bmp" "$out/webp/$pic.webp"
  "$bin" --convert "$work/$pic.bmp" "$out/tiff/$pic.tif"
  "$bin" --convert "$work/$pic.bmp" "$out/heif/$pic.heic"
  "$bin" --convert "$work/$pic.bmp" "$out/avif/$pic.avif"
  "$bin" --convert "$work/$pic.bmp" "$out/jxl/$pic.jxl"
done
"$bin" --convert "$work/true.bmp" "$out/jpeg/grey.jpg" --set SaveJpegGS=1
"$bin" --convert "$work/true.bmp" "$out/jpeg/plain.jpg" --set JpegEntOpt=0 --set JpegQuality=20
# The JPEG target reads its setup and its answers from two bytes before the file.
for f in "$out"/jpeg/*.jpg; do { printf '\000\001'; cat "$f"; } > "$work/seed" && mv "$work/seed" "$f"; done
"$bin" --dump-settings --defaults > "$out/settings/defaults.ini"
# The fuzz target puts its own header first: the options and the sections after it.
sed -n '/^\[Options\]/,$p' "$out/settings/defaults.ini" > "$out/settings/options.ini"
printf '%s' 'x*2+1' > "$out/expression/linear"
# Real profiles of every kind, where Debian's profile packages are installed.
for f in /usr/share/color/icc/sRGB.icc /usr/share/color/icc/Gray.icc /usr/share/color/icc/colord/AdobeRGB1998.icc \
         /usr/share/color/icc/colord/ProPhotoRGB.icc /usr/share/color/icc/ghostscript/default_cmyk.icc; do
  if [ -r "$f" ]; then cp "$f" "$out/color_profile/"; fi
done
printf '%s' 'sqrt(x)*255/sqrt(255)' > "$out/expression/function"
printf '%s' '(x<128)*x + (x>=128)*(255-x)' > "$out/expression/compare"
printf '%s' 'sin(x/40)*y^2-log(1+x)' > "$out/expression/mixed"
# Metadata: a JPEG file's segments with camera tags, when exiftool is at hand.
mkdir -p "$out/metadata"
if command -v exiftool > /dev/null; then
  cp "$out/jpeg/true.jpg" "$work/tagged.jpg"
  tail -c +3 "$work/tagged.jpg" > "$work/plain.jpg"
  exiftool -q -overwrite_original -Make=Maker -Model=One -Orientation#=6 -GPSLatitude=1.5 -GPSLatitudeRef=N \
    -XMP-dc:Title=Seed -IPTC:City=Town -Comment=seed "$work/plain.jpg"
  cp "$work/plain.jpg" "$out/metadata/tagged.jpg"
fi
