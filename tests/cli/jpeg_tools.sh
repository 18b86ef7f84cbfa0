#!/bin/bash
# JPEG decoding and encoding against libjpeg-turbo's own tools: every decompression setup
# must give djpeg's pixels for the same options, and every save cjpeg's bytes.
# Usage: jpeg_tools.sh PATH-TO-vuzad-azi. Skips (77) when djpeg or cjpeg is missing.
set -u
BIN=$1
for tool in djpeg cjpeg python3; do
    command -v $tool >/dev/null || { echo "SKIP: $tool not installed"; exit 77; }
done
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export VUZAD_AZI_HOME=$WORK/home
mkdir -p "$VUZAD_AZI_HOME"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Pixels of a BMP (24- or 8-bit, bottom-up) or a PNM, as top-down RGB bytes, hashed.
cat >"$WORK/pixels.py" <<'PY'
import hashlib, re, struct, sys
def bmp(d):
    off, = struct.unpack_from('<I', d, 10)
    w, h, _, bits = struct.unpack_from('<iiHH', d, 18)
    stride = (w * bits + 31) // 32 * 4
    n = abs(h)
    rows = [d[off + y * stride:off + y * stride + w * bits // 8] for y in range(n)]
    if h > 0:
        rows.reverse()
    px = b''.join(rows)
    if bits == 8:
        pal = d[54:off]
        chan = [bytes(pal[4 * i + c] if 4 * i + c < len(pal) else 0 for i in range(256)) for c in (2, 1, 0)]
        planes = [px.translate(t) for t in chan]
    else:
        planes = [px[2::3], px[1::3], px[0::3]]
    return w, n, planes
def pnm(d):
    m = re.match(rb'(P[56])\s+(\d+)\s+(\d+)\s+(\d+)\s', d)
    w, h = int(m.group(2)), int(m.group(3))
    px = d[m.end():]
    planes = [px, px, px] if m.group(1) == b'P5' else [px[0::3], px[1::3], px[2::3]]
    return w, h, planes
def pixels(path):
    d = open(path, 'rb').read()
    w, h, planes = bmp(d) if d[:2] == b'BM' else pnm(d)
    rgb = bytearray(3 * w * h)
    for c in range(3):
        rgb[c::3] = planes[c]
    return w, h, hashlib.sha1(rgb).hexdigest()
# Each line of the list: label, our file, the reference file. Prints the pairs that differ.
for line in open(sys.argv[1]):
    label, ours, ref = line.rstrip('\n').split('|')
    a, b = pixels(ours), pixels(ref)
    if a != b:
        print('FAIL: %s: pixels differ from djpeg (%dx%d against %dx%d)' % (label, a[0], a[1], b[0], b[1]))
PY
PAIRS=$WORK/pairs
: >"$PAIRS"
n=0
# Queues a comparison of our decode with djpeg's; all are checked in one pass at the end.
compare() { echo "$1|$2|$3" >>"$PAIRS"; }

# Fixtures: an odd-sized picture with edges and gradients, as a PPM and a 24-bit BMP.
python3 - "$WORK" <<'PY'
import struct, sys
w, h = 333, 217
rows = []
for y in range(h):
    row = bytearray()
    for x in range(w):
        row += bytes(((x * 7 + y) % 256, (y * 3) % 256, ((x // 16 + y // 16) % 2) * 200 + (x * y) % 56))
    rows.append(row)
open(sys.argv[1] + '/src.ppm', 'wb').write(b'P6 %d %d 255\n' % (w, h) + b''.join(rows))
stride = (w * 3 + 3) // 4 * 4
body = b''.join(bytes(b for i in range(w) for b in (r[3*i+2], r[3*i+1], r[3*i])) + b'\0' * (stride - 3*w) for r in reversed(rows))
hdr = b'BM' + struct.pack('<IHHI', 54 + len(body), 0, 0, 54) + struct.pack('<IiiHHIIiiII', 40, w, h, 1, 24, 0, len(body), 0, 0, 0, 0)
open(sys.argv[1] + '/src.bmp', 'wb').write(hdr + body)
PY
cjpeg -quality 90 "$WORK/src.ppm" >"$WORK/colour.jpg"
cjpeg -quality 85 -progressive "$WORK/src.ppm" >"$WORK/progressive.jpg"
cjpeg -quality 80 -sample 1x1 "$WORK/src.ppm" >"$WORK/444.jpg"
cjpeg -quality 90 -grayscale "$WORK/src.ppm" >"$WORK/grey.jpg"

# Decoding: the Normal setup through every scale, DCT method, upsampling and grey choice.
dcts=(int fast float)
for file in colour progressive 444 grey; do
    for denom in 1 2 4 8; do
        for dct in 0 1 2; do
            for fast in 0 1; do
                for gs in 0 1; do
                    opts="-scale 1/$denom -dct ${dcts[$dct]}"
                    [ $fast = 1 ] && opts="$opts -nosmooth"
                    [ $gs = 1 ] && opts="$opts -grayscale"
                    n=$((n + 1))
                    djpeg $opts -pnm "$WORK/$file.jpg" >"$WORK/ref$n.pnm"
                    "$BIN" --convert "$WORK/$file.jpg" "$WORK/out$n.bmp" --defaults \
                        --set JpegDenomNormal=$denom --set JpegDCTTypeNormal=$dct \
                        --set JpegFastUpNormal=$fast --set LoadJpegGSNormal=$gs 2>"$WORK/err" \
                        || { fail "$file $opts: convert failed: $(cat "$WORK/err")"; continue; }
                    compare "$file $opts" "$WORK/out$n.bmp" "$WORK/ref$n.pnm"
                done
            done
        done
    done
done

# The Preview setup (1/2, fast upsampling, integer fast DCT by default) is chosen by one option.
djpeg -scale 1/2 -dct fast -nosmooth -bmp "$WORK/colour.jpg" >"$WORK/ref.bmp"
"$BIN" --convert "$WORK/colour.jpg" "$WORK/preview.bmp" --defaults --set JpegDecompressionSetup=1 || fail "preview convert"
compare "preview setup" "$WORK/preview.bmp" "$WORK/ref.bmp"
[ "$(od -An -tu4 -j18 -N8 "$WORK/preview.bmp" | tr -s ' ')" = " 167 109" ] || fail "preview size is not 167x109"

# Encoding: byte for byte what cjpeg writes from the same pixels.
for quality in 20 75 95; do
    for gs in 0 1; do
        for opt in 0 1; do
            opts="-quality $quality"
            [ $gs = 1 ] && opts="$opts -grayscale"
            [ $opt = 1 ] && opts="$opts -optimize"
            cjpeg $opts "$WORK/src.bmp" >"$WORK/ref.jpg" 2>/dev/null
            "$BIN" --convert "$WORK/src.bmp" "$WORK/out.jpg" --defaults --set JpegQuality=$quality \
                --set SaveJpegGS=$gs --set JpegEntOpt=$opt 2>"$WORK/err" || { fail "save $opts: $(cat "$WORK/err")"; continue; }
            cmp -s "$WORK/out.jpg" "$WORK/ref.jpg" || fail "save $opts: bytes differ from cjpeg"
        done
    done
done

# Flat arithmetic-coded pages of a few hundred bytes, larger than the floor under which short
# files read anyway: djpeg reads them without a warning, and so must we, with its pixels.
python3 -c 'import sys; sys.stdout.buffer.write(b"P6 6000 4000 255\n" + b"\xff" * (6000 * 4000 * 3))' |
    cjpeg -arithmetic >"$WORK/blank.jpg"
python3 -c 'import sys; sys.stdout.buffer.write(b"P5 6000 4000 255\n" + b"\x40" * (6000 * 4000))' |
    cjpeg -arithmetic -progressive -grayscale >"$WORK/flatgrey.jpg"
for page in blank flatgrey; do
    [ "$(stat -c %s "$WORK/$page.jpg")" -lt 1000 ] || fail "$page: cjpeg wrote more than a flat page needs"
    djpeg -pnm "$WORK/$page.jpg" >"$WORK/$page.pnm" 2>"$WORK/err"
    [ -s "$WORK/err" ] && fail "$page: djpeg warned: $(cat "$WORK/err")"
    if "$BIN" --convert "$WORK/$page.jpg" "$WORK/$page.bmp" --defaults 2>"$WORK/err"; then
        compare "$page arithmetic page" "$WORK/$page.bmp" "$WORK/$page.pnm"
    else
        fail "$page arithmetic page: $(cat "$WORK/err")"
    fi
done

while read -r line; do fail "${line#FAIL: }"; done < <(python3 "$WORK/pixels.py" "$PAIRS")
[ -s "$PAIRS" ] || fail "no decoding was compared"

# --info reports the unscaled size from the header.
info=$("$BIN" --info "$WORK/colour.jpg")
[ "$info" = "$WORK/colour.jpg: JPEG 333x217" ] || fail "info: $info"

[ $failures = 0 ] && echo "jpeg_tools: all cases agree with djpeg and cjpeg"
[ $failures = 0 ]
