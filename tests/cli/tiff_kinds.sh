#!/bin/bash
# TIFF files of every kind the reader takes, made by Pillow, ImageMagick and libtiff's own
# tiffcp, must read pixel for pixel as tiff2rgba decodes them (alpha dropped for the opaque
# kinds); files with alpha as Pillow decodes them, laid on the background colour as PNG is:
#   out = (a*c + (255-a)*bg + 127) / 255.
# Then: the Orientation tag, pages (--info, --page), the program's own files read back by
# Pillow, and damaged and hostile files refused with the format's message.
set -eu
bin="$1"
for tool in tiff2rgba tiffcp tiffset tiffinfo convert; do
  command -v "$tool" > /dev/null || { echo "tiff_kinds: $tool missing (libtiff-tools, imagemagick)"; exit 77; }
done
py=python3
"$py" -c 'import PIL' 2> /dev/null || py=/usr/bin/python3
"$py" -c 'import PIL' 2> /dev/null || { echo "tiff_kinds: Pillow missing"; exit 77; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export VUZAD_AZI_HOME=$dir/home

PYTHONPATH="$(dirname "$0")/../support" "$py" - "$dir" "$bin" <<'PY'
import os, random, struct, subprocess, sys
from refusal import refusal_problem
from PIL import Image

work, binary = sys.argv[1], sys.argv[2]
bg = (10, 200, 77)  # no channel equals another, so an order fault shows
SET_BG = ["--set", "CBackR=%d" % bg[0], "--set", "CBackG=%d" % bg[1], "--set", "CBackB=%d" % bg[2]]
rng = random.Random(22)
failures = []
W, H = 37, 23  # odd sides: no row or tile comes out even

def path(name):
    return os.path.join(work, name)

def run(*args):
    return subprocess.run([binary, *args, "--defaults", *SET_BG], capture_output=True, text=True)

def program_pixels(tif):
    out = tif + ".bmp"
    r = run("--convert", tif, out)
    if r.returncode != 0:
        return None, r.stderr.strip()
    return Image.open(out).convert("RGB"), ""

def blended(rgba):
    out = Image.new("RGB", rgba.size)
    out.putdata([tuple((a * c + (255 - a) * b + 127) // 255 for c, b in zip(p[:3], bg)) + () for p in rgba.getdata()
                 for a in [p[3]]])
    return out

def tool_pixels(tif):
    ref = tif + ".ref.tif"
    subprocess.run(["tiff2rgba", "-n", "-c", "none", tif, ref], check=True)
    return Image.open(ref).convert("RGB")

def check(name, got, want, why=""):
    if got is None:
        failures.append("%s: not read (%s)" % (name, why))
    elif got.size != want.size:
        failures.append("%s: %s, not %s" % (name, got.size, want.size))
    elif list(got.getdata()) != list(want.getdata()):
        bad = sum(1 for a, b in zip(got.getdata(), want.getdata()) if a != b)
        failures.append("%s: %d pixels differ" % (name, bad))

source = Image.new("RGB", (W, H))
source.putdata([(rng.randrange(256), rng.randrange(256), rng.randrange(256)) for _ in range(W * H)])
source.save(path("source.png"))
alpha = Image.new("L", (W, H))
alpha.putdata([rng.choice([0, 255, rng.randrange(256)]) for _ in range(W * H)])
rgba = source.copy()
rgba.putalpha(alpha)

# ---- Opaque kinds against tiff2rgba ----
kinds = []
def pillow(name, image, **options):
    image.save(path(name), **options)
    kinds.append(name)

for compression in [None, "packbits", "tiff_lzw", "tiff_adobe_deflate"]:
    tag = compression or "none"
    pillow("rgb-%s.tif" % tag, source, compression=compression)
    pillow("grey-%s.tif" % tag, source.convert("L"), compression=compression)
    pillow("palette-%s.tif" % tag, source.quantize(200), compression=compression)
    pillow("bilevel-%s.tif" % tag, source.convert("1"), compression=compression)
pillow("bilevel-fax4.tif", source.convert("1"), compression="group4")
pillow("cmyk.tif", source.convert("CMYK"), compression="tiff_lzw")
pillow("ycbcr-jpeg.tif", source, compression="jpeg", quality=90)
grey16 = Image.new("I;16", (W, H))
grey16.putdata([rng.randrange(65536) for _ in range(W * H)])
pillow("grey16.tif", grey16)

def tool(name, *command):
    subprocess.run(list(command), check=True)
    kinds.append(name)

src = path("rgb-none.tif")
tool("rgb-tiles.tif", "tiffcp", "-c", "zip", "-t", "-w", "16", "-l", "16", src, path("rgb-tiles.tif"))
tool("rgb-bigendian-lzw.tif", "tiffcp", "-B", "-c", "lzw:2", src, path("rgb-bigendian-lzw.tif"))
tool("rgb-strips5.tif", "tiffcp", "-r", "5", "-c", "packbits", src, path("rgb-strips5.tif"))
tool("rgb-separate.tif", "tiffcp", "-p", "separate", src, path("rgb-separate.tif"))
tool("ycbcr-tiles-jpeg.tif", "tiffcp", "-c", "jpeg:r", "-t", "-w", "16", "-l", "16", src, path("ycbcr-tiles-jpeg.tif"))
for depth in (2, 4):
    name = "grey%d.tif" % depth
    tool(name, "convert", path("source.png"), "-colorspace", "gray", "-depth", str(depth), path(name))
tool("rgb16.tif", "convert", path("source.png"), "-evaluate", "multiply", "1.0037", "-depth", "16", "-compress", "zip",
     path("rgb16.tif"))
tool("rgb16-msb.tif", "convert", path("rgb16.tif"), "-endian", "MSB", path("rgb16-msb.tif"))

for name in kinds:
    got, why = program_pixels(path(name))
    check(name, got, tool_pixels(path(name)), why)

# ---- Alpha on the background, as Pillow decodes it ----
for compression, extra in [(None, {}), ("tiff_adobe_deflate", {}), ("tiff_lzw", {})]:
    name = "rgba-%s.tif" % (compression or "none")
    rgba.save(path(name), compression=compression)
    got, why = program_pixels(path(name))
    check(name, got, blended(rgba), why)
# Associated (premultiplied) alpha: the stored colour plus (255 - a) * bg / 255.
subprocess.run(["convert", path("rgba-none.tif"), "-define", "tiff:alpha=associated", path("rgba-assoc.tif")], check=True)
info = subprocess.run(["tiffinfo", path("rgba-assoc.tif")], capture_output=True, text=True).stdout
if "assoc-alpha" in info:
    # Pillow would divide the alpha out: the stored samples are taken from tiff2rgba's one raw strip.
    ref = path("rgba-assoc.ref.tif")
    subprocess.run(["tiff2rgba", "-c", "none", "-r", str(H), path("rgba-assoc.tif"), ref], check=True)
    offset = Image.open(ref).tile[0][2]
    raw = open(ref, "rb").read()[offset:offset + W * H * 4]
    want = Image.new("RGB", (W, H))
    want.putdata([tuple(min(255, raw[i + k] + ((255 - raw[i + 3]) * bg[k] + 127) // 255) for k in range(3))
                  for i in range(0, len(raw), 4)])
    got, why = program_pixels(path("rgba-assoc.tif"))
    check("rgba-assoc.tif", got, want, why)
else:
    failures.append("rgba-assoc.tif: ImageMagick did not write associated alpha")

# ---- Orientation: as Pillow's transposes name the eight ----
TRANSPOSE = {2: [Image.FLIP_LEFT_RIGHT], 3: [Image.ROTATE_180], 4: [Image.FLIP_TOP_BOTTOM], 5: [Image.TRANSPOSE],
             6: [Image.ROTATE_270], 7: [Image.TRANSVERSE], 8: [Image.ROTATE_90]}
for orientation, steps in TRANSPOSE.items():
    name = path("oriented%d.tif" % orientation)
    subprocess.run(["tiffcp", "-c", "lzw", src, name], check=True)
    subprocess.run(["tiffset", "-s", "274", str(orientation), name], check=True)
    want = source
    for step in steps:
        want = want.transpose(step)
    got, why = program_pixels(name)
    check("orientation %d" % orientation, got, want, why)

# ---- Pages ----
pages = [source, source.convert("L").resize((20, 11)), source.quantize(16).resize((9, 30))]
pages[0].save(path("pages.tif"), save_all=True, append_images=pages[1:], compression="tiff_lzw")
info = run("--info", path("pages.tif")).stdout.strip()
if not info.endswith("TIFF 37x23, 3 pages"):
    failures.append("--info of three pages: %r" % info)
for page, image in enumerate(pages, 1):
    out = path("page%d.bmp" % page)
    r = run("--convert", path("pages.tif"), out, "--page", str(page))
    if r.returncode != 0:
        failures.append("--page %d: %s" % (page, r.stderr.strip()))
    else:
        check("--page %d" % page, Image.open(out).convert("RGB"), image.convert("RGB"))
r = run("--convert", path("pages.tif"), path("page4.bmp"), "--page", "4")
if r.returncode != 1 or "has 3 pages; there is no page 4" not in r.stderr:
    failures.append("--page 4 of 3: %d %r" % (r.returncode, r.stderr))
if run("--convert", path("pages.tif"), path("x.bmp"), "--page", "0").returncode != 2:
    failures.append("--page 0 is not a usage error")
if "pages" in run("--info", path("rgb-none.tif")).stdout:
    failures.append("--info names pages for a file of one")

# ---- The program's own files ----
for name, image in [("own-rgb", source), ("own-palette", source.quantize(60))]:
    image.save(path(name + ".png"))
    r = run("--convert", path(name + ".png"), path(name + ".tif"))
    if r.returncode != 0:
        failures.append("%s: not written: %s" % (name, r.stderr.strip()))
        continue
    written = Image.open(path(name + ".tif"))
    check(name, written.convert("RGB"), image.convert("RGB"))
    tags = subprocess.run(["tiffinfo", path(name + ".tif")], capture_output=True, text=True).stdout
    kind = "palette color" if name == "own-palette" else "RGB color"
    if "AdobeDeflate" not in tags or kind not in tags:
        failures.append("%s: not a Deflate %s TIFF:\n%s" % (name, kind, tags))

# ---- The colour profile goes with the picture into the next file ----
from PIL import ImageCms
profile = ImageCms.ImageCmsProfile(ImageCms.createProfile("sRGB")).tobytes()
source.save(path("profiled.tif"), icc_profile=profile, compression="tiff_lzw")
r = run("--convert", path("profiled.tif"), path("profiled.png"))
if r.returncode != 0 or Image.open(path("profiled.png")).info.get("icc_profile") != profile:
    failures.append("profiled.tif: the colour profile did not reach the PNG file (%s)" % r.stderr.strip())

# ---- Damaged and hostile files ----
def expect_refused(name, data, message, limit_kb=None):
    problem = refusal_problem(binary, path(name), data, message, limit_kb)
    if problem:
        failures.append(problem)

whole = open(path("rgb-tiff_adobe_deflate.tif"), "rb").read()
expect_refused("truncated.tif", whole[:len(whole) // 2], "Corrupt or truncated TIFF file")
expect_refused("header-only.tif", whole[:8], "TIFF file")

def tiff(width, height, compression, strip_bytes, body=b"\0" * 16):
    entries = [(256, 4, 1, width), (257, 4, 1, height), (258, 3, 1, 8), (259, 3, 1, compression), (262, 3, 1, 1),
               (273, 4, 1, 8), (277, 3, 1, 1), (278, 4, 1, height), (279, 4, 1, strip_bytes)]
    ifd_at = 8 + len(body)
    out = b"II*\0" + struct.pack("<I", ifd_at) + body + struct.pack("<H", len(entries))
    for tag, kind, count, value in entries:
        out += struct.pack("<HHI", tag, kind, count) + (struct.pack("<HH", value, 0) if kind == 3 else struct.pack("<I", value))
    return out + struct.pack("<I", 0)

# A few hundred bytes declaring 30000 x 30000 pixels refuse before the picture is taken,
# with under 200 MB of address space for the whole program.
expect_refused("bomb-deflate.tif", tiff(30000, 30000, 8, 16), "Corrupt or truncated TIFF file", 200000)
expect_refused("bomb-raw.tif", tiff(30000, 30000, 1, 900000000), "Corrupt or truncated TIFF file", 200000)
expect_refused("too-wide.tif", tiff(40000, 10, 1, 400000), "is too large: at most 32767 pixels a side")

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("tiff_kinds: %d kinds, orientations, pages, writes and hostile files as expected" % (len(kinds) + 4))
PY
