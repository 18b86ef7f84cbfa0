#!/bin/bash
# Colour profiles against Pillow's ImageCms (the same Little CMS): pictures carrying real
# profiles from Debian's icc-profiles-free and colord-data, in PNG (iCCP), JPEG (APP2, also CMYK)
# and WebP (ICCP), must come out as ImageCms converts them to sRGB with the same rendering intent,
# within 1 in every channel (the CMYK profile, 187 KB, fills three APP2 segments); ColorManage=0
# and sRGB profiles keep the stored pixels; a damaged profile keeps them too and says so once.
# PNG's gAMA and cHRM are checked against the formulas.
set -eu
bin="$1"
py=python3
"$py" -c 'from PIL import ImageCms' 2> /dev/null || py=/usr/bin/python3
"$py" -c 'from PIL import ImageCms, features; assert features.check("webp")' 2> /dev/null ||
  { echo "color_profiles: Pillow with ImageCms and WebP missing"; exit 77; }
icc=/usr/share/color/icc
for f in "$icc/colord/AdobeRGB1998.icc" "$icc/colord/ProPhotoRGB.icc" "$icc/Gray.icc" "$icc/ghostscript/default_cmyk.icc" "$icc/sRGB.icc"; do
  [ -r "$f" ] || { echo "color_profiles: $f missing (icc-profiles-free, colord-data)"; exit 77; }
done
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export VUZAD_AZI_HOME=$dir/home

"$py" - "$dir" "$bin" "$icc" <<'PY'
import io, random, struct, subprocess, sys, zlib
from PIL import Image, ImageCms

work, binary, icc = sys.argv[1:4]
rng = random.Random(24)
failures = []
SRGB = ImageCms.createProfile("sRGB")
BPC = ImageCms.FLAGS["BLACKPOINTCOMPENSATION"]

def picture(mode, w=61, h=37):
    im = Image.new("RGB", (w, h))
    # Saturated corners and greys as well as noise: the gamut's edges are where intents differ.
    fixed = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (0, 0, 0), (255, 255, 255), (128, 128, 128), (3, 2, 1)]
    pixels = fixed + [tuple(rng.randrange(256) for _ in range(3)) for _ in range(w * h - len(fixed))]
    im.putdata(pixels)
    return im.convert(mode)

def run(source, *options):
    out = f"{work}/out.bmp"
    p = subprocess.run([binary, "--convert", source, out, *options], capture_output=True, text=True)
    if p.returncode != 0:
        failures.append(f"{source} {options}: exit {p.returncode}: {p.stderr}")
        return None, p.stderr
    return Image.open(out).convert("RGB"), p.stderr

def worst(a, b):
    if a.size != b.size:
        return 999
    return max(max(abs(x - y) for x, y in zip(p, q)) for p, q in zip(a.getdata(), b.getdata()))

def expect(name, got, want, limit=1):
    d = worst(got, want)
    if d > limit:
        failures.append(f"{name}: off by {d}")

profiles = {"adobe": f"{icc}/colord/AdobeRGB1998.icc", "prophoto": f"{icc}/colord/ProPhotoRGB.icc",
            "grey": f"{icc}/Gray.icc", "cmyk": f"{icc}/ghostscript/default_cmyk.icc"}
# name, Pillow mode, profile, formats the file is written in
cases = [("adobe", "RGB", "adobe", ["png", "jpg", "webp"]), ("prophoto", "RGB", "prophoto", ["png", "jpg"]),
         ("grey", "L", "grey", ["png", "jpg"]), ("cmyk", "CMYK", "cmyk", ["jpg"])]
for name, mode, prof, formats in cases:
    data = open(profiles[prof], "rb").read()
    im = picture(mode)
    for fmt in formats:
        path = f"{work}/{name}.{fmt}"
        options = {"png": {}, "jpg": {"quality": 92}, "webp": {"lossless": True}}[fmt]
        im.save(path, icc_profile=data, **options)
        stored = Image.open(path)
        stored.load()
        for intent, flags in ((1, BPC), (0, 0)):
            want = ImageCms.profileToProfile(stored, ImageCms.ImageCmsProfile(io.BytesIO(data)), SRGB,
                                             renderingIntent=intent, outputMode="RGB", flags=flags)
            got, err = run(path, "--set", f"ColorIntent={intent}")
            if got is not None:
                expect(f"{name}.{fmt} intent {intent}", got, want)
                if err:
                    failures.append(f"{name}.{fmt}: unexpected message {err!r}")
        if mode != "CMYK":
            got, _ = run(path, "--set", "ColorManage=0")
            if got is not None:
                expect(f"{name}.{fmt} ColorManage=0", got, stored.convert("RGB"), 0 if fmt != "jpg" else 1)

# An sRGB profile changes nothing.
im = picture("RGB")
im.save(f"{work}/srgb.png", icc_profile=open(f"{icc}/sRGB.icc", "rb").read())
got, _ = run(f"{work}/srgb.png")
if got is not None:
    expect("sRGB profile", got, im, 0)

# Damaged profiles: the pixels as stored and one message, never a failure.
good = open(profiles["adobe"], "rb").read()
damaged = {"truncated": good[:200], "no signature": good[:36] + b"xxxx" + good[40:],
           "tags outside": good[:128] + struct.pack(">I", 5) + struct.pack(">III", 0x72545243, 0x7FFFFFF0, 4096) * 5,
           "rubbish": bytes(rng.randrange(256) for _ in range(3000))}
for name, data in damaged.items():
    path = f"{work}/damaged.png"
    im.save(path, icc_profile=data)
    got, err = run(path)
    if got is not None:
        expect(f"damaged profile ({name})", got, im, 0)
        if err.count("colour profile") != 1:
            failures.append(f"damaged profile ({name}): expected one message, got {err!r}")

# PNG gamma and chromaticities, where there is no iCCP.
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

def png_with(chunks, im):
    raw = b"".join(b"\0" + im.tobytes()[y * im.width * 3:(y + 1) * im.width * 3] for y in range(im.height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", im.width, im.height, 8, 2, 0, 0, 0)) +
            b"".join(chunk(k, v) for k, v in chunks) + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))

def srgb_encode(v):
    return 12.92 * v if v <= 0.0031308 else 1.055 * v ** (1 / 2.4) - 0.055

linear = Image.new("RGB", im.size)
linear.putdata([tuple(round(255 * srgb_encode(c / 255)) for c in p) for p in im.getdata()])
gama = lambda g: (b"gAMA", struct.pack(">I", g))
srgb_chrm = (b"cHRM", struct.pack(">8I", 31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000))
for name, chunks, want, limit in [("gamma 1.0", [gama(100000)], linear, 1),
                                  ("gamma 1.0, sRGB primaries", [gama(100000), srgb_chrm], linear, 1),
                                  ("gamma 1/2.2 (sRGB's stand-in)", [gama(45455)], im, 0),
                                  ("sRGB chunk before gamma", [(b"sRGB", b"\0"), gama(100000)], im, 0)]:
    path = f"{work}/gamma.png"
    open(path, "wb").write(png_with(chunks, im))
    got, _ = run(path)
    if got is not None:
        expect(name, got, want, limit)

for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
PY
echo "color_profiles: ok"
