#!/bin/bash
# --apply redimension, crop and text on a small true-colour bitmap made here.
set -u
prog=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export VUZAD_AZI_HOME=$dir
export QT_QPA_PLATFORM=offscreen
fail=0
check() {  # description, command...
    local what=$1
    shift
    if ! "$@"; then
        echo "FAIL: $what"
        fail=1
    fi
}

byte() { printf "\\$(printf '%03o' "$1")"; }
le16() { byte $(($1 & 255)); byte $((($1 >> 8) & 255)); }
le32() { le16 $(($1 & 65535)); le16 $((($1 >> 16) & 65535)); }

# A w x h 24-bit bitmap whose pixel (x, y from the bottom) is blue x, green y, red 200.
make_bmp() {
    local w=$1 h=$2 out=$3 stride=$((($1 * 3 + 3) / 4 * 4))
    {
        printf 'BM'; le32 $((54 + stride * h)); le32 0; le32 54
        le32 40; le32 "$w"; le32 "$h"; le16 1; le16 24; le32 0; le32 $((stride * h)); le32 0; le32 0; le32 0; le32 0
        for ((y = 0; y < h; ++y)); do
            for ((x = 0; x < w; ++x)); do byte "$x"; byte "$y"; byte 200; done
            for ((p = w * 3; p < stride; ++p)); do byte 0; done
        done
    } > "$out"
}

# Blue, green, red of the pixel at (x, y from the top) of a 24-bit bitmap.
pixel() {
    local file=$1 x=$2 y=$3
    local w h
    w=$(od -An -t d4 -j 18 -N 4 "$file" | tr -d ' ')
    h=$(od -An -t d4 -j 22 -N 4 "$file" | tr -d ' ')
    local stride=$(((w * 3 + 3) / 4 * 4))
    od -An -t u1 -j $((54 + (h - 1 - y) * stride + 3 * x)) -N 3 "$file" | tr -s ' ' | sed 's/^ //;s/ $//'
}

make_bmp 20 10 "$dir/in.bmp"

"$prog" --convert "$dir/in.bmp" "$dir/r.bmp" --defaults --apply redimension=24x6
check "redimension exit status" test $? -eq 0
check "redimension size" test "$("$prog" --info "$dir/r.bmp")" = "$dir/r.bmp: Windows BMP 24x6"
# The top rows stay (picture row 0 is stored row 9 of the input), new columns are black.
check "redimension keeps the top" test "$(pixel "$dir/r.bmp" 3 0)" = "3 9 200"
check "redimension adds black" test "$(pixel "$dir/r.bmp" 22 5)" = "0 0 0"

"$prog" --convert "$dir/in.bmp" "$dir/c.bmp" --defaults --apply crop=5,2,14,7
check "crop exit status" test $? -eq 0
check "crop size (inclusive)" test "$("$prog" --info "$dir/c.bmp")" = "$dir/c.bmp: Windows BMP 10x6"
check "crop content" test "$(pixel "$dir/c.bmp" 0 0)" = "5 7 200"
check "crop content, far corner" test "$(pixel "$dir/c.bmp" 9 5)" = "14 2 200"

err=$("$prog" --convert "$dir/in.bmp" "$dir/bad.bmp" --defaults --apply crop=5,2,20,7 2>&1)
check "crop outside the image is a usage error" test $? -eq 2
check "crop error names the rectangle" grep -q "5,2,20,7" <<< "$err"
"$prog" --convert "$dir/in.bmp" "$dir/bad.bmp" --defaults --apply redimension=0x5 2> /dev/null
check "redimension to zero is a usage error" test $? -eq 2

make_bmp 60 30 "$dir/big.bmp"
"$prog" --convert "$dir/big.bmp" "$dir/t0.bmp" --defaults --apply text=0,0,59,29 2> /dev/null
check "text without a text changes nothing" cmp -s "$dir/big.bmp" "$dir/t0.bmp"
"$prog" --convert "$dir/big.bmp" "$dir/t.bmp" --defaults --set NormalText=Hi --set NormalOpaque=1 \
    --set NormalColorRBack=0 --set NormalColorGBack=0 --set NormalColorBBack=255 --apply text=10,5,39,24 2> /dev/null
check "text exit status" test $? -eq 0
# Opaque: the rectangle is background blue or foreground white; outside it nothing changed.
check "text background inside" test "$(pixel "$dir/t.bmp" 39 24)" = "255 0 0"
check "text leaves the outside" test "$(pixel "$dir/t.bmp" 40 24)" = "40 5 200"
check "text leaves the outside" test "$(pixel "$dir/t.bmp" 9 5)" = "9 24 200"
# 60 pixels a row: no padding, so the pixel bytes run in threes. The input has no pixel of
# either colour, so every white or blue pixel is one the text wrote.
triplets=$(od -An -v -t u1 -j 54 "$dir/t.bmp" | tr -s ' \n' '\n' | grep -v '^$' | paste -d' ' - - -)
white=$(grep -c '^255 255 255$' <<< "$triplets")
blue=$(grep -c '^255 0 0$' <<< "$triplets")
check "text draws white letters ($white pixels)" test "$white" -gt 10
check "text fills exactly its rectangle ($white + $blue)" test $((white + blue)) -eq 600

exit $fail
