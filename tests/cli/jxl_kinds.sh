#!/bin/bash
# JPEG XL files made by cjxl (lossless, lossy, with alpha, an animation) must read pixel for
# pixel as djxl decodes them, alpha laid on the background as PNG is:
#   out = (a*c + (255-a)*bg + 127) / 255;
# of an animation the first frame. The program's lossless files give djxl the very pixels, the
# lossy ones (JxlLossless=0) are smaller, and a JPEG converted as it was read is recompressed:
# djxl gives the original file back byte for byte, and the JPEG XL file is smaller. A damaged
# or hostile file is refused with the format's message.
set -eu
bin="$1"
for tool in cjxl djxl convert; do
  command -v "$tool" > /dev/null || { echo "jxl_kinds: $tool missing (libjxl-tools, imagemagick)"; exit 77; }
done
py=python3
"$py" -c 'import PIL' 2> /dev/null || py=/usr/bin/python3
"$py" -c 'import PIL' 2> /dev/null || { echo "jxl_kinds: Pillow missing"; exit 77; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export VUZAD_AZI_HOME=$dir/home

PYTHONPATH="$(dirname "$0")/../support" "$py" - "$dir" "$bin" <<'PY'
import os, random, subprocess, sys
from refusal import refusal_problem
from PIL import Image

work, binary = sys.argv[1], sys.argv[2]
bg = (10, 200, 77)
SET_BG = ["--set", "CBackR=%d" % bg[0], "--set", "CBackG=%d" % bg[1], "--set", "CBackB=%d" % bg[2]]
rng = random.Random(22)
failures = []
W, H = 300, 200  # more than one 256-pixel group each way

def path(name):
    return os.path.join(work, name)

def run(*args):
    return subprocess.run([binary, *args, "--defaults", *SET_BG], capture_output=True, text=True)

def program_pixels(name, *options):
    out = path(name + ".bmp")
    r = run("--convert", path(name), out, *options)
    if r.returncode != 0:
        return None, r.stderr.strip()
    return list(Image.open(out).convert("RGB").getdata()), ""

def tool_pixels(name):
    png = path(name + ".ref.png")
    subprocess.run(["djxl", path(name), png], check=True, capture_output=True)
    rgba = list(Image.open(png).convert("RGBA").getdata())  # an animation's PNG starts with its first frame
    return [tuple((p[3] * c + (255 - p[3]) * b + 127) // 255 for c, b in zip(p[:3], bg)) for p in rgba]

def check(name, got, want, why=""):
    if got is None:
        failures.append("%s: not read (%s)" % (name, why))
    elif len(got) != len(want):
        failures.append("%s: %d pixels, not %d" % (name, len(got), len(want)))
    elif got != want:
        failures.append("%s: %d pixels differ" % (name, sum(1 for a, b in zip(got, want) if a != b)))

# A photograph-like picture: smooth with noise, so lossy coding has something to lose.
subprocess.run(["convert", "-size", "%dx%d" % (W, H), "-seed", "7", "plasma:fractal", "-depth", "8",
                path("photo.png")], check=True, capture_output=True)
noisy = Image.new("RGBA", (61, 37))
noisy.putdata([(rng.randrange(256), rng.randrange(256), rng.randrange(256), rng.choice([0, 255, rng.randrange(256)]))
               for _ in range(61 * 37)])
noisy.save(path("alpha.png"))
frames = [Image.new("RGB", (40, 30), c) for c in ((250, 10, 10), (10, 10, 250), (10, 250, 10))]
frames[0].save(path("anim.gif"), save_all=True, append_images=frames[1:], duration=100, loop=0)

kinds = []
for name, source, options in [("lossless.jxl", "photo.png", ["-d", "0"]), ("lossy.jxl", "photo.png", ["-d", "1.5"]),
                              ("lossy-effort3.jxl", "photo.png", ["-d", "3", "-e", "3"]),
                              ("alpha-lossless.jxl", "alpha.png", ["-d", "0"]), ("alpha-lossy.jxl", "alpha.png", ["-d", "1"]),
                              ("anim.jxl", "anim.gif", ["-d", "0"])]:
    subprocess.run(["cjxl", path(source), path(name), *options], check=True, capture_output=True)
    kinds.append(name)
for name in kinds:
    got, why = program_pixels(name)
    check(name, got, tool_pixels(name), why)
# The first frame of the animation is red, whatever djxl makes of the rest.
got, why = program_pixels("anim.jxl")
if got and got[0] != (250, 10, 10):
    failures.append("anim.jxl: the first pixel is %s, not the first frame's red" % (got[0],))
info = run("--info", path("lossy.jxl")).stdout.strip()
if not info.endswith("JPEG XL %dx%d" % (W, H)):
    failures.append("--info: %r" % info)

# ---- The program's own files ----
r = run("--convert", path("photo.png"), path("own.jxl"))
if r.returncode != 0:
    failures.append("own.jxl: %s" % r.stderr.strip())
else:
    check("own.jxl", tool_pixels("own.jxl"), list(Image.open(path("photo.png")).convert("RGB").getdata()))
r = run("--convert", path("photo.png"), path("own-lossy.jxl"), "--set", "JxlLossless=0", "--set", "JpegQuality=60")
if r.returncode != 0 or os.path.getsize(path("own-lossy.jxl")) * 3 > os.path.getsize(path("own.jxl")):
    failures.append("JxlLossless=0: %d %s, not a third of the lossless file" % (r.returncode, r.stderr.strip()))
else:
    # Lossy, yet close: no sample off by more than a JPEG at that quality would be.
    pixels = tool_pixels("own-lossy.jxl")
    worst = max(abs(a - b) for p, q in zip(pixels, Image.open(path("photo.png")).convert("RGB").getdata())
                for a, b in zip(p, q))
    if worst == 0 or worst > 60:
        failures.append("JxlLossless=0: worst sample error %d" % worst)

# ---- A JPEG recompressed ----
subprocess.run(["convert", path("photo.png"), "-quality", "85", path("photo.jpg")], check=True)
r = run("--convert", path("photo.jpg"), path("from-jpeg.jxl"))
subprocess.run(["djxl", path("from-jpeg.jxl"), path("back.jpg")], capture_output=True)
original = open(path("photo.jpg"), "rb").read()
if r.returncode != 0 or not os.path.exists(path("back.jpg")) or open(path("back.jpg"), "rb").read() != original:
    failures.append("a JPEG converted as read is not rebuilt byte for byte by djxl")
elif os.path.getsize(path("from-jpeg.jxl")) >= len(original):
    failures.append("the recompressed JPEG is no smaller")
# Changed on the way, it is a picture like any other: written from its pixels, losslessly.
run("--convert", path("photo.jpg"), path("flipped.jxl"), "--apply", "flip-h")
want, why = program_pixels("photo.jpg", "--apply", "flip-h")
check("flipped JPEG", tool_pixels("flipped.jxl") if os.path.exists(path("flipped.jxl")) else None, want or [], why)

# ---- Damaged and hostile files ----
def expect_refused(name, data, message, limit_kb=None):
    problem = refusal_problem(binary, path(name), data, message, limit_kb)
    if problem:
        failures.append(problem)

whole = open(path("lossy.jxl"), "rb").read()
expect_refused("truncated.jxl", whole[:len(whole) // 2], "Corrupt or truncated JPEG XL file")
expect_refused("signature-only.jxl", whole[:2], "JPEG XL file")
# A few hundred bytes whose size header declares 30000 x 30000 pixels: refused before the
# picture is taken. The header is written in its long form, bit by bit from the lowest.
def size_header(width, height):
    bits = []
    def put(value, count):
        bits.extend((value >> i) & 1 for i in range(count))
    put(0, 1)         # not small
    put(3, 2); put(height - 1, 30)
    put(0, 3)         # no ratio
    put(3, 2); put(width - 1, 30)
    put(1, 1)         # the image metadata all default
    return bits
def declaring(width, height):
    bits = size_header(width, height)
    body = bytearray(b"\xff\x0a")
    for i in range(0, len(bits), 8):
        body.append(sum(b << k for k, b in enumerate(bits[i:i + 8])))
    return bytes(body) + b"\0" * 200
expect_refused("huge.jxl", declaring(30000, 30000), "Corrupt or truncated JPEG XL file", 300000)
expect_refused("wide.jxl", declaring(40000, 16), "is too large: at most 32767 pixels a side")

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("jxl_kinds: %d files as djxl decodes them, own files and JPEG recompression as expected" % len(kinds))
PY
