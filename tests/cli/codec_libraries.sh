#!/usr/bin/env bash
# libjxl and libheif are loaded when a JPEG XL or HEIF file is met, never for the other
# formats: loading and setting them up costs more than a small conversion. $1 is the program.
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
exit $fail
