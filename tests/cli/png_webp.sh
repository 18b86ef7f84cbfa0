#!/bin/bash
# PNG and WebP files against the libraries' own tools. Small PNG files of every colour type,
# depth and interlacing are written here sample by sample; pngtopnm must read back the very
# samples written (so the fixture is what it claims), and the program's picture must be those
# samples with alpha laid on the background colour and 16-bit samples rounded to 8:
#   out = (a*c + (255-a)*bg + 127) / 255;  16 bits: blended at 16 bits, then (v*255+32767)/65535.
# WebP files made by Pillow (lossy, lossless, with alpha) must give what dwebp gives, blended
# the same way. Then the program's own PNG and WebP files go back to the very pixels.
set -eu
bin="$1"
for tool in pngtopnm dwebp; do
  command -v "$tool" > /dev/null || { echo "png_webp: $tool missing (netpbm, webp)"; exit 77; }
done
py=python3
"$py" -c 'import PIL' 2> /dev/null || py=/usr/bin/python3
"$py" -c 'from PIL import features; assert features.check("webp")' 2> /dev/null || { echo "png_webp: Pillow with WebP missing"; exit 77; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export VUZAD_AZI_HOME=$dir/home
bg=(10 200 77)  # red, green, blue: no channel equals another, so an order fault shows
set_bg=(--set CBackR=${bg[0]} --set CBackG=${bg[1]} --set CBackB=${bg[2]})

"$py" - "$dir" "$bin" "${bg[@]}" <<'PY'
import io, os, random, struct, subprocess, sys, zlib
from PIL import Image

work, binary = sys.argv[1], sys.argv[2]
bg = tuple(int(v) for v in sys.argv[3:6])
rng = random.Random(17)
failures = []

def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]

def pack_row(samples, depth):
    if depth == 16:
        return b"".join(struct.pack(">H", s) for s in samples)
    if depth == 8:
        return bytes(samples)
    out, acc, n = bytearray(), 0, 0
    for s in samples:
        acc = (acc << depth) | s
        n += depth
        if n == 8:
            out.append(acc); acc, n = 0, 0
    if n:
        out.append(acc << (8 - n))
    return bytes(out)

def encode_png(w, h, ctype, depth, pixels, interlace=False, plte=None, trns=None):
    """pixels[y][x] is a tuple of samples; every row gets filter 0."""
    def raw(rows):
        return b"".join(b"\0" + pack_row([s for p in row for s in p], depth) for row in rows)
    if interlace:
        data = b""
        for x0, y0, dx, dy in ADAM7:
            sub = [[pixels[y][x] for x in range(x0, w, dx)] for y in range(y0, h, dy)]
            if sub and sub[0]:
                data += raw(sub)
    else:
        data = raw(pixels)
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, depth, ctype, 0, 0, int(interlace)))
    if plte:
        out += chunk(b"PLTE", b"".join(bytes(c) for c in plte))
    if trns is not None:
        out += chunk(b"tRNS", trns)
    return out + chunk(b"IDAT", zlib.compress(data)) + chunk(b"IEND", b"")

def blend8(c, a, b): return (a * c + (255 - a) * b + 127) // 255
def reduce16(v): return (v * 255 + 32767) // 65535
def blend16(c, a, b): return reduce16((a * c + (65535 - a) * b * 257 + 32767) // 65535)

def pnm_samples(data):
    """Samples of a binary PNM (P4/P5/P6) as a flat list, and its maxval; a bitmap's 1 is black."""
    parts, i = [], 0
    while len(parts) < (3 if data[:2] == b"P4" else 4):
        while data[i:i + 1].isspace(): i += 1
        if data[i:i + 1] == b"#":
            while data[i:i + 1] != b"\n": i += 1
            continue
        j = i
        while not data[j:j + 1].isspace(): j += 1
        parts.append(data[i:j]); i = j
    i += 1
    body = data[i:]
    if parts[0] == b"P4":
        w, h, stride = int(parts[1]), int(parts[2]), (int(parts[1]) + 7) // 8
        return [1 - (body[y * stride + x // 8] >> (7 - x % 8) & 1) for y in range(h) for x in range(w)], 1
    maxval = int(parts[3])
    if maxval > 255:
        return [v for (v,) in struct.iter_unpack(">H", body)], maxval
    return list(body), maxval

def program_rgb(path, *extra):
    out = os.path.join(work, "out.bmp")
    if os.path.exists(out): os.remove(out)
    r = subprocess.run([binary, "--defaults", "--convert", path, out, "--set", "CBackR=%d" % bg[0],
                        "--set", "CBackG=%d" % bg[1], "--set", "CBackB=%d" % bg[2], *extra],
                       capture_output=True, text=True)
    if r.returncode != 0:
        return None, r.stderr.strip()
    with Image.open(out) as im:
        return list(im.convert("RGB").getdata()), ""

def check(name, path, expected):
    got, err = program_rgb(path)
    if got is None:
        failures.append("%s: the program failed: %s" % (name, err)); return
    if got != expected:
        bad = next(i for i in range(len(expected)) if got[i] != expected[i])
        failures.append("%s: pixel %d is %s, expected %s" % (name, bad, got[bad], expected[bad]))

# ---- PNG: (name, colour type, depth, interlaced, with tRNS) ----
cases = []
for depth in (1, 2, 4, 8, 16):
    cases.append(("grey%d" % depth, 0, depth, False, False))
cases += [("grey4-interlaced", 0, 4, True, False), ("grey8-trns", 0, 8, False, True),
          ("grey16-trns", 0, 16, True, True), ("greyalpha8", 4, 8, False, False),
          ("greyalpha16", 4, 16, False, False), ("rgb8", 2, 8, False, False), ("rgb8-trns", 2, 8, False, True),
          ("rgb16", 2, 16, False, False), ("rgb8-interlaced", 2, 8, True, False), ("rgba8", 6, 8, False, False),
          ("rgba16", 6, 16, False, False), ("rgba8-interlaced", 6, 8, True, False)]
for depth in (1, 2, 4, 8):
    cases.append(("palette%d" % depth, 3, depth, False, False))
cases += [("palette8-trns", 3, 8, False, True), ("palette2-trns-interlaced", 3, 2, True, True)]

channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}
for name, ctype, depth, interlace, with_trns in cases:
    w, h = 11, 9  # odd sides: partial bytes at the row ends and empty Adam7 columns
    top = (1 << depth) - 1
    n = channels[ctype]
    pixels = [[tuple(rng.randint(0, top) for _ in range(n)) for _ in range(w)] for _ in range(h)]
    # Alpha at its ends and in between.
    if ctype in (4, 6):
        for y in range(h):
            for x in range(w):
                a = (0, top, rng.randint(0, top))[(x + y) % 3]
                pixels[y][x] = pixels[y][x][:-1] + (a,)
    plte = trns = None
    if ctype == 3:
        colors = 1 << depth
        plte = [tuple(rng.randint(0, 255) for _ in range(3)) for _ in range(colors)]
        if with_trns:
            alphas = [rng.choice((0, 255, rng.randint(1, 254))) for _ in range(colors - 1)]
            trns = bytes(alphas)  # one entry short: the last colour stays opaque
    elif with_trns:
        key = pixels[2][3]
        pixels[5][5] = key
        trns = b"".join(struct.pack(">H", s) for s in key)
    data = encode_png(w, h, ctype, depth, pixels, interlace, plte, trns)
    path = os.path.join(work, name + ".png")
    open(path, "wb").write(data)

    # The fixture is what it claims: pngtopnm reads back the samples written.
    pnm = subprocess.run(["pngtopnm", path], capture_output=True, check=True).stdout
    samples, maxval = pnm_samples(pnm)
    if ctype == 3:
        written = [s for row in pixels for (i,) in row for s in plte[i]]
    else:
        colour = n - (1 if ctype in (4, 6) else 0)
        written = [s for row in pixels for p in row for s in p[:colour]]
    if samples != written or maxval != top and ctype != 3:
        failures.append("%s: pngtopnm does not read the samples written" % name); continue

    def expected_pixel(p):
        if ctype == 3:
            c = plte[p[0]]
            a = trns[p[0]] if trns and p[0] < len(trns) else 255
            return tuple(blend8(c[k], a, bg[k]) for k in range(3))
        colour = p[:-1] if ctype in (4, 6) else p
        if len(colour) == 1: colour = colour * 3
        a = p[-1] if ctype in (4, 6) else top
        if trns is not None and p == key: a = 0
        if depth == 16:
            return tuple(blend16(colour[k], a, bg[k]) for k in range(3))
        scale = lambda v: v * 255 // top  # exact for 1, 2, 4 and 8 bits
        return tuple(blend8(scale(colour[k]), scale(a), bg[k]) for k in range(3))
    check(name, path, [expected_pixel(p) for row in pixels for p in row])

# ---- WebP: Pillow writes, dwebp is the reference ----
w, h = 40, 24
base = Image.new("RGBA", (w, h))
base.putdata([(rng.randint(0, 255), (x * 6) % 256, (y * 10) % 256, (0, 255, rng.randint(0, 255))[(x + y) % 3])
              for y in range(h) for x in range(w)])
webps = [("lossy", base.convert("RGB"), dict(quality=80)), ("lossless", base.convert("RGB"), dict(lossless=True)),
         ("lossy-alpha", base, dict(quality=70)), ("lossless-alpha", base, dict(lossless=True, exact=True))]
for name, im, options in webps:
    path = os.path.join(work, name + ".webp")
    im.save(path, "WEBP", **options)
    pam = os.path.join(work, name + ".pam")
    subprocess.run(["dwebp", "-quiet", path, "-pam", "-o", pam], check=True)
    with open(pam, "rb") as f:
        raw = f.read()
    body = raw[raw.index(b"ENDHDR\n") + 7:]
    rgba = [tuple(body[i:i + 4]) for i in range(0, len(body), 4)]
    check("webp " + name, path, [tuple(blend8(p[k], p[3], bg[k]) for k in range(3)) for p in rgba])

# ---- The program's own files come back to the same pixels ----
source = os.path.join(work, "source.bmp")
base.convert("RGB").save(source)
pal = os.path.join(work, "pal13.png")  # 13 colours: kept as 13, written at 4 bits
thirteen = [tuple(rng.randint(0, 255) for _ in range(3)) for _ in range(13)]
open(pal, "wb").write(encode_png(w, h, 3, 4, [[(rng.randint(0, 12),) for _ in range(w)] for _ in range(h)], plte=thirteen))
for src in (source, pal):
    with Image.open(src) as im:
        want = list(im.convert("RGB").getdata())
    for ext in ("png", "webp"):
        out = os.path.join(work, "own." + ext)
        subprocess.run([binary, "--defaults", "--convert", src, out], check=True)
        check("own %s from %s" % (ext, os.path.basename(src)), out, want)
        with Image.open(out) as im:  # and another reader agrees
            if list(im.convert("RGB").getdata()) != want:
                failures.append("own %s from %s: Pillow reads other pixels" % (ext, os.path.basename(src)))
        header = open(out, "rb").read(26)
        if ext == "png" and src == pal and (header[24:26] != b"\x04\x03" or b"PLTE" not in open(out, "rb").read()):
            failures.append("a 13-colour image is not written as a 4-bit indexed PNG")
        if ext == "png" and src == source and header[24:26] != b"\x08\x02":
            failures.append("a true-colour image is not written as 8-bit RGB")

for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
PY

# Identified by content: a PNG named .bmp is still a PNG, and --info names it with its size.
cp "$dir/rgb8.png" "$dir/misnamed.bmp"
"$bin" --defaults --info "$dir/misnamed.bmp" "$dir/lossy.webp" > "$dir/info"
grep -q "PNG.*11.*9" "$dir/info"
grep -q "WebP.*40.*24" "$dir/info"
# --type and the extension table choose the writer.
"$bin" --defaults --convert "$dir/rgb8.png" "$dir/t.out" --type webp
head -c 12 "$dir/t.out" | tail -c 4 | grep -q WEBP
"$bin" --defaults --convert "$dir/lossy.webp" "$dir/t.png"
head -c 4 "$dir/t.png" | tail -c 3 | grep -q PNG

# Batch runs and contact sheets take them like any picture.
"$bin" --defaults --batch-jpeg "$dir/rgba8.png" "$dir/lossy-alpha.webp"
[ -s "$dir/rgba8.jpg" ] && [ -s "$dir/lossy-alpha.jpg" ]
# The labels need the desktop module's fonts; a build without it makes no sheets.
if [ -f "$(dirname "$bin")/vuzad-azi-desktop.so" ]; then
  "$bin" --defaults --contact-sheet "$dir/sheet.bmp" "$dir/palette4.png" "$dir/lossless.webp" 2> /dev/null
  [ -s "$dir/sheet.bmp" ]
fi

# Damaged files: refused with the format's message and status 1, the old output kept.
echo keep > "$dir/old.bmp"
for cut in 40 100; do
  head -c $cut "$dir/rgba16.png" > "$dir/cut.png"
  status=0
  "$bin" --defaults --convert "$dir/cut.png" "$dir/old.bmp" 2> "$dir/err" || status=$?
  [ $status -eq 1 ] && grep -q "Corrupt or truncated PNG file" "$dir/err" && [ "$(cat "$dir/old.bmp")" = keep ]
done
head -c 30 "$dir/lossless.webp" > "$dir/cut.webp"
status=0
"$bin" --defaults --convert "$dir/cut.webp" "$dir/old.bmp" 2> "$dir/err" || status=$?
[ $status -eq 1 ] && grep -q "Corrupt or truncated WebP file" "$dir/err"
echo "png_webp: ok"
