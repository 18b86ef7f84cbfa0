#!/bin/bash
# A true-colour bitmap read with the quantizing options set on the command line is saved
# as a palette bitmap of the smallest depth that holds its colours.
set -u
program="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work/photo.bmp" <<'PY'
import math, struct, sys
w, h = 53, 29
stride = (w * 3 + 3) // 4 * 4
rows = bytearray()
for y in range(h):
    row = bytearray()
    for x in range(w):
        r = 128 + int(100 * math.sin(x * 0.2) * math.cos(y * 0.15))
        row += bytes([(y * 255) // (h - 1), (x * 255) // (w - 1), r])
    rows += row + bytes(stride - len(row))
header = struct.pack('<2sIHHI', b'BM', 54 + len(rows), 0, 0, 54)
info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 24, 0, len(rows), 0, 0, 0, 0)
open(sys.argv[1], 'wb').write(header + info + rows)
PY

# Prints "bits colours" of a bitmap after checking that its sizes and pixels hold together.
describe() {
    python3 - "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
kind, size, _, _, offset = struct.unpack('<2sIHHI', data[:14])
_, w, h, _, bits, _, image, _, _, used, _ = struct.unpack('<IiiHHIIiiII', data[14:54])
stride = (w * bits + 31) // 32 * 4
assert kind == b'BM' and size == len(data), 'file size'
assert offset == 54 + 4 * used and image == stride * h, 'layout'
if bits <= 8:
    for y in range(h):
        row = data[offset + y * stride: offset + (y + 1) * stride]
        for x in range(w):
            v = (row[x * bits // 8] >> (8 - bits - (x * bits) % 8)) & ((1 << bits) - 1)
            assert v < used, 'index %d beyond %d colours' % (v, used)
print(bits, used)
PY
}

failures=0
check() {
    local expected="$1"; shift
    rm -f "$work/out.bmp"
    if ! "$program" --convert "$work/photo.bmp" "$work/out.bmp" --defaults "$@" 2>"$work/err"; then
        echo "FAIL: $* exited with $?: $(cat "$work/err")"
        failures=$((failures + 1))
        return
    fi
    local got
    got=$(describe "$work/out.bmp" 2>&1)
    if [ "$got" != "$expected" ]; then
        echo "FAIL: $*: expected '$expected', got '$got'"
        failures=$((failures + 1))
    fi
}

check "24 0"   --set NeedQuantizeRead=0
check "1 2"    --set NeedQuantizeRead=1 --set NColorsCreatePal=2
check "4 16"   --set NeedQuantizeRead=1 --set NColorsCreatePal=16
check "8 17"   --set NeedQuantizeRead=1 --set NColorsCreatePal=17
check "8 256"  --set NeedQuantizeRead=1 --set NColorsCreatePal=256
check "8 100"  --set NeedQuantizeRead=1 --set NColorsCreatePal=100 --set UseDithering=0
check "4 16"   --set UseSysPalette=1
check "4 16"   --set NeedQuantizeRead=1 --set UseSysPalette=1 --set NColorsCreatePal=256 --set UseDithering=0

[ "$failures" -eq 0 ] || exit 1
echo "quantized reads: all cases passed"
