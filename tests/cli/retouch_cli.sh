#!/bin/bash
# --apply on the built program: colour operations, curves, filters and geometry, with their
# usage errors. $1 is the program.
set -u
prog="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A W x H 24-bit bitmap of one colour given as three octal escapes in blue, green, red order,
# with an optional other colour for the first pixel of the bottom row.
make_bmp() {  # file w h bgr-escapes [first-pixel]
    local file=$1 w=$2 h=$3 px=$4 first=${5:-$4}
    local row=$(( (w * 3 + 3) / 4 * 4 )) pad
    local size=$(( 54 + row * h ))
    le32() { printf "\\$(printf %03o $(( $1 & 255 )))\\$(printf %03o $(( ($1 >> 8) & 255 )))\\$(printf %03o $(( ($1 >> 16) & 255 )))\\$(printf %03o $(( ($1 >> 24) & 255 )))"; }
    {
        printf 'BM'; le32 $size; le32 0; le32 54
        le32 40; le32 $w; le32 $h; printf '\001\000\030\000'; le32 0; le32 $(( row * h )); le32 2835; le32 2835; le32 0; le32 0
        for ((y = 0; y < h; y++)); do
            for ((x = 0; x < w; x++)); do
                if ((x == 0 && y == 0)); then printf "$first"; else printf "$px"; fi
            done
            for ((p = w * 3; p < row; p++)); do printf '\000'; done
        done
    } > "$file"
}

# The blue, green, red bytes of pixel (x, stored row y) as three decimals.
pixel() {  # file x y
    local file=$1 x=$2 y=$3
    local offset w row
    offset=$(od -An -tu4 -j10 -N4 "$file" | tr -d ' ')
    w=$(od -An -td4 -j18 -N4 "$file" | tr -d ' ')
    row=$(( (w * 3 + 3) / 4 * 4 ))
    od -An -tu1 -j$(( offset + y * row + x * 3 )) -N3 "$file" | xargs
}

size_of() { echo "$(od -An -td4 -j18 -N4 "$1" | tr -d ' ')x$(od -An -td4 -j22 -N4 "$1" | tr -d ' ')"; }

expect_pixel() {  # label file x y "b g r"
    local got
    got=$(pixel "$2" "$3" "$4")
    [ "$got" = "$5" ] || fail "$1: pixel ($3,$4) is '$got', expected '$5'"
}

run_ok() {  # label out-file ops...
    local label=$1 in=$2 out=$3
    shift 3
    local args=()
    for op in "$@"; do args+=(--apply "$op"); done
    "$prog" --convert "$in" "$out" --defaults "${args[@]}" 2>"$dir/err" || fail "$label: exit $? ($(cat "$dir/err"))"
}

# expect_status label status message-fragment ops...
expect_status() {
    local label=$1 want=$2 text=$3
    shift 3
    local args=()
    for op in "$@"; do args+=(--apply "$op"); done
    "$prog" --convert "$dir/red.bmp" "$dir/never.bmp" --defaults "${args[@]}" 2>"$dir/err"
    local got=$?
    [ "$got" = "$want" ] || fail "$label: exit $got, expected $want"
    grep -qF -- "$text" "$dir/err" || fail "$label: message '$(cat "$dir/err")' lacks '$text'"
    [ ! -e "$dir/never.bmp" ] || fail "$label: wrote an output"
}

make_bmp "$dir/red.bmp" 8 6 '\000\000\377'
make_bmp "$dir/grey.bmp" 9 7 '\200\200\200'

run_ok negative "$dir/red.bmp" "$dir/neg.bmp" negative
expect_pixel negative "$dir/neg.bmp" 3 2 "102 103 255"
run_ok grayscale "$dir/red.bmp" "$dir/gs.bmp" grayscale
expect_pixel grayscale "$dir/gs.bmp" 0 0 "76 76 76"
run_ok "in order" "$dir/red.bmp" "$dir/both.bmp" grayscale negative
expect_pixel "in order" "$dir/both.bmp" 1 1 "180 178 180"
run_ok gamma "$dir/grey.bmp" "$dir/gamma.bmp" gamma=-99,-99,-99
expect_pixel gamma "$dir/gamma.bmp" 4 4 "0 0 0"
run_ok balance "$dir/grey.bmp" "$dir/bal.bmp" balance=255,0,-255
expect_pixel balance "$dir/bal.bmp" 0 6 "0 128 255"
run_ok hsv "$dir/red.bmp" "$dir/hsv.bmp" hsv=1,0,0
expect_pixel hsv "$dir/hsv.bmp" 2 2 "1 5 255"
run_ok ycbcr "$dir/grey.bmp" "$dir/ycc.bmp" ycbcr=0,0,0
expect_pixel ycbcr "$dir/ycc.bmp" 2 2 "129 127 129"
run_ok contrast "$dir/grey.bmp" "$dir/con.bmp" contrast=64
expect_pixel contrast "$dir/con.bmp" 0 0 "255 255 255"
run_ok "exp" "$dir/grey.bmp" "$dir/exp.bmp" exp=0 log=0 sineh=0
expect_pixel "exp" "$dir/exp.bmp" 0 0 "128 128 128"
run_ok curve "$dir/grey.bmp" "$dir/curve.bmp" 'curve=x^2'
expect_pixel curve "$dir/curve.bmp" 5 5 "64 64 64"
run_ok "three curves" "$dir/grey.bmp" "$dir/curve3.bmp" 'curve=x^2;1-x;x'
expect_pixel "three curves" "$dir/curve3.bmp" 5 5 "127 127 64"
run_ok filter "$dir/grey.bmp" "$dir/contour.bmp" filter=Contour
expect_pixel filter "$dir/contour.bmp" 4 3 "255 255 255"
expect_pixel "filter border" "$dir/contour.bmp" 1 3 "128 128 128"
run_ok "filter with blank" "$dir/grey.bmp" "$dir/smooth.bmp" "filter=smooth +"
expect_pixel "filter with blank" "$dir/smooth.bmp" 4 3 "128 128 128"
run_ok "filter index" "$dir/grey.bmp" "$dir/edges.bmp" filter=7
expect_pixel "filter index" "$dir/edges.bmp" 4 3 "0 0 0"
# Filters come from the settings' library, so a renamed and changed entry is found by its name.
"$prog" --convert "$dir/grey.bmp" "$dir/mine.bmp" --defaults --set Filter9Name=Mine --set Filter9Bias=100 \
    --apply filter=mine 2>"$dir/err" || fail "own filter: $(cat "$dir/err")"
expect_pixel "own filter" "$dir/mine.bmp" 4 3 "228 228 228"

# Geometry: a pixel of its own colour in the bottom-left corner follows the rotations and flips.
make_bmp "$dir/marked.bmp" 8 6 '\000\000\377' '\001\002\003'
run_ok rotate "$dir/marked.bmp" "$dir/rot.bmp" rotate-right
[ "$(size_of "$dir/rot.bmp")" = "6x8" ] || fail "rotate: size $(size_of "$dir/rot.bmp")"
expect_pixel rotate "$dir/rot.bmp" 0 7 "1 2 3"
run_ok flip "$dir/marked.bmp" "$dir/flip.bmp" flip-h
expect_pixel flip "$dir/flip.bmp" 7 0 "1 2 3"
run_ok "rotate back" "$dir/marked.bmp" "$dir/rot2.bmp" rotate-left rotate-right flip-h flip-h flip-v flip-v
cmp -s <(tail -c +55 "$dir/rot2.bmp") <(tail -c +55 "$dir/marked.bmp") || fail "rotations and flips do not restore the image"
run_ok resize "$dir/red.bmp" "$dir/small.bmp" resize=4x3
[ "$(size_of "$dir/small.bmp")" = "4x3" ] || fail "resize: size $(size_of "$dir/small.bmp")"

# Color Depth: 16 means the Windows colours, 2 black and white; a palette image is adjusted
# through its colour table and stays a palette image.
bits() { od -An -tu2 -j28 -N2 "$1" | tr -d ' '; }
run_ok "colours 16" "$dir/marked.bmp" "$dir/c16.bmp" colors=16
[ "$(bits "$dir/c16.bmp")" = 4 ] || fail "colours 16: $(bits "$dir/c16.bmp") bits a pixel"
run_ok "colours 2" "$dir/marked.bmp" "$dir/c2.bmp" colors=2 negative gamma=20,20,20
[ "$(bits "$dir/c2.bmp")" = 1 ] || fail "colours 2: $(bits "$dir/c2.bmp") bits a pixel"
run_ok "back to true colour" "$dir/marked.bmp" "$dir/tc.bmp" colors=256 colors=true
[ "$(bits "$dir/tc.bmp")" = 24 ] || fail "true colour: $(bits "$dir/tc.bmp") bits a pixel"
run_ok "true colour kept" "$dir/marked.bmp" "$dir/tc2.bmp" colors=true
cmp -s "$dir/tc2.bmp" "$dir/marked.bmp" || fail "true colour on a true-colour picture changed it"

expect_status "gamma range" 2 "must lie within -99...300" gamma=301,0,0
expect_status "gamma count" 2 "needs three values" gamma=1,2
expect_status "contrast range" 2 "must lie within -64...64" contrast=65
expect_status "hue range" 2 "must lie within -359...359" hsv=-360,0,0
expect_status "unknown" 2 "unknown operation: sparkle" sparkle
expect_status "compile error" 2 "Comma expected" 'curve=log(x)'
expect_status "syntax error" 2 "Syntax Error" curve=2x
expect_status "curve count" 2 "three separated" "curve=x;x"
expect_status "evaluation error" 1 "Division by Zero" 'curve=1/x'
expect_status "filter index" 2 "filter index" filter=20
expect_status "filter name" 2 "unknown filter" filter=Sparkle
expect_status "colours" 2 "Use an integer between 16 and 256." colors=300
expect_status "resize" 2 "resize needs WxH" resize=0x5
expect_status "no value" 2 "negative takes no value" negative=1

exit $(( failures > 0 ))
