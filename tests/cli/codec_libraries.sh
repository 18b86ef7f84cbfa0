#!/usr/bin/env bash
# libjxl and libheif are loaded when a JPEG XL or HEIF file is met, never for the other
# formats: loading and setting them up costs more than a small conversion. Where one cannot be
# loaded, its formats fail with the reason and everything else works. $1 is the program.
set -u
bin=$1
sample=$(dirname "$bin")/vuzad-sample
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export VUZAD_AZI_HOME=$dir/home
fail=0

# The libraries a run initialises, from the dynamic loader's own account.
loaded() { LD_DEBUG=libs "$bin" --defaults "$@" 2>&1 >/dev/null | sed -n 's/.*calling init: //p'; }

"$sample" "$dir/in.bmp" 40 30 || { echo "cannot make sample"; exit 1; }
for type in tga gif png jpg webp tiff; do
  "$bin" --defaults --convert "$dir/in.bmp" "$dir/in.$type" 2>/dev/null || { echo "FAIL: cannot write $type"; fail=1; }
done
# A Targa header starts with two zero bytes, as a JPEG XL container does.
[ "$(head -c 2 "$dir/in.tga" | od -An -tx1 | tr -d ' ')" = 0000 ] || echo "note: the Targa file does not start 00 00"
for type in bmp tga gif png jpg webp tiff; do
  libs=$(loaded --convert "$dir/in.$type" "$dir/out.bmp")
  if grep -Eq 'libjxl|libheif' <<<"$libs"; then
    echo "FAIL: reading $type loaded $(grep -Eo 'lib(jxl|heif)[^ /]*' <<<"$libs" | sort -u | tr '\n' ' ')"; fail=1
  fi
done
loaded --info "$dir/in.tga" "$dir/in.bmp" | grep -Eq 'libjxl|libheif' && { echo "FAIL: --info loaded a codec library"; fail=1; }

# The library is there when its format is.
"$bin" --defaults --convert "$dir/in.bmp" "$dir/in.jxl" 2>/dev/null || { echo "FAIL: cannot write jxl"; fail=1; }
loaded --convert "$dir/in.jxl" "$dir/out.bmp" | grep -q libjxl || { echo "FAIL: reading JPEG XL did not load libjxl"; fail=1; }

# A library that cannot be loaded (an empty file found first under its own name) fails that
# format's reads and writes with the loader's reason; the run and the other formats go on.
mkdir "$dir/broken"
for lib in $(loaded --convert "$dir/in.jxl" "$dir/out.bmp" | grep -o 'libjxl[^/ ]*\.so[^/ ]*'); do : >"$dir/broken/$lib"; done
heif=""
for type in heic avif; do
  "$bin" --defaults --convert "$dir/in.bmp" "$dir/in.$type" 2>/dev/null && { heif=$type; break; }
done
if [ -n "$heif" ]; then
  for lib in $(loaded --convert "$dir/in.$heif" "$dir/out.bmp" | grep -o 'libheif[^/ ]*\.so[^/ ]*'); do : >"$dir/broken/$lib"; done
fi
broken() { LD_LIBRARY_PATH=$dir/broken "$bin" --defaults "$@"; }
for case in "in.jxl out.bmp:JPEG XL cannot be read or written here" "in.bmp out.jxl:JPEG XL cannot be read or written here" \
            ${heif:+"in.$heif out.bmp:HEIF and AVIF cannot be read or written here"} ${heif:+"in.bmp out.$heif:HEIF and AVIF cannot"}; do
  files=${case%%:*}; want=${case#*:}
  rm -f "$dir/out.bmp" "$dir/out.jxl" "$dir/out.$heif"
  msg=$(broken --convert $(sed "s|\([^ ]*\)|$dir/\1|g" <<<"$files") 2>&1); status=$?
  [ "$status" = 1 ] || { echo "FAIL: $files without the library: status $status"; fail=1; }
  grep -q "$want.*file too short" <<<"$msg" || { echo "FAIL: $files without the library: [$msg]"; fail=1; }
  [ -e "$dir/${files#* }" ] && { echo "FAIL: $files without the library left an output"; fail=1; }
done
broken --convert "$dir/in.tga" "$dir/out.bmp" 2>/dev/null || { echo "FAIL: Targa without the codec libraries"; fail=1; }
exit $fail
