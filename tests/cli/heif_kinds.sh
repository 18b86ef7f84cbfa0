#!/bin/bash
# HEIC and AVIF files made by heif-enc (8-bit, with alpha, 10 and 12 bits, lossless) must
# read pixel for pixel as heif-convert decodes them: alpha laid on the background as PNG is,
#   out = (a*c + (255-a)*bg + 127) / 255,
# and deeper samples v of B bits rounded to 8 as (v*255 + m/2) / m, m = 2^B - 1. A rotation
# and mirror property put into a file is applied as heif-convert applies it. The program's own
# AVIF and HEIC files decode in heif-convert to what the program reads back; damaged and
# hostile files are refused with the format's message.
set -eu
bin="$1"
for tool in heif-enc heif-convert pngtopnm; do
  command -v "$tool" > /dev/null || { echo "heif_kinds: $tool missing (libheif-examples, netpbm)"; exit 77; }
done
py=python3
"$py" -c 'import PIL' 2> /dev/null || py=/usr/bin/python3
"$py" -c 'import PIL' 2> /dev/null || { echo "heif_kinds: Pillow missing"; exit 77; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export VUZAD_AZI_HOME=$dir/home
# Under the sanitizers, the blocks the HEVC and AV1 libraries keep for good are not ours.
export LSAN_OPTIONS=suppressions=$(cd "$(dirname "$0")/.." && pwd)/lsan_suppressions.txt:print_suppressions=0

PYTHONPATH="$(dirname "$0")/../support" "$py" - "$dir" "$bin" <<'PY'
import os, random, struct, subprocess, sys
from refusal import refusal_problem
from PIL import Image

work, binary = sys.argv[1], sys.argv[2]
bg = (10, 200, 77)
SET_BG = ["--set", "CBackR=%d" % bg[0], "--set", "CBackG=%d" % bg[1], "--set", "CBackB=%d" % bg[2]]
rng = random.Random(22)
failures = []
W, H = 34, 18

def path(name):
    return os.path.join(work, name)

def run(*args):
    return subprocess.run([binary, *args, "--defaults", *SET_BG], capture_output=True, text=True)

def program_pixels(name):
    out = path(name + ".bmp")
    r = run("--convert", path(name), out)
    if r.returncode != 0:
        return None, r.stderr.strip()
    return list(Image.open(out).convert("RGB").getdata()), ""

def tool_pixels(name):
    """heif-convert's PNG as the program must show it: blended, and rounded from its depth."""
    png = path(name + ".ref.png")
    subprocess.run(["heif-convert", path(name), png], check=True, capture_output=True)
    if open(png, "rb").read(25)[24] == 8:  # IHDR's bit depth
        rgba = list(Image.open(png).convert("RGBA").getdata())
        return [tuple((p[3] * c + (255 - p[3]) * b + 127) // 255 for c, b in zip(p[:3], bg)) for p in rgba]
    # A deep picture: heif-convert writes 16-bit samples v << (16 - B).
    ppm = subprocess.run(["pngtopnm", png], check=True, capture_output=True).stdout
    header = ppm.split(maxsplit=3)[:3]  # P6, width, height; then the maximum and one blank
    width, height = int(header[1]), int(header[2])
    body = ppm[ppm.index(b"65535", len(b" ".join(header))) + 6:]
    samples = struct.unpack(">%dH" % (width * height * 3), body[:width * height * 6])
    bits = depth_of[name]
    m = (1 << bits) - 1
    reduced = [((v >> (16 - bits)) * 255 + m // 2) // m for v in samples]
    return [tuple(reduced[i:i + 3]) for i in range(0, len(reduced), 3)]

def check(name, got, want, why=""):
    if got is None:
        failures.append("%s: not read (%s)" % (name, why))
    elif len(got) != len(want):
        failures.append("%s: %d pixels, not %d" % (name, len(got), len(want)))
    elif got != want:
        failures.append("%s: %d pixels differ" % (name, sum(1 for a, b in zip(got, want) if a != b)))

opaque = Image.new("RGB", (W, H))
opaque.putdata([(rng.randrange(256), rng.randrange(256), rng.randrange(256)) for _ in range(W * H)])
opaque.save(path("opaque.png"))
alpha = opaque.copy()
alpha.putalpha(Image.frombytes("L", (W, H), bytes(rng.choice([0, 255, rng.randrange(256)]) for _ in range(W * H))))
alpha.save(path("alpha.png"))
subprocess.run(["convert", "-size", "%dx%d" % (W, H), "gradient:#1040f0-#f0a010", "-depth", "16", path("deep.png")],
               check=True)

depth_of = {}
kinds = []
for suffix in ("heic", "avif"):
    for name, source, options in [("opaque", "opaque.png", ["-q", "80"]), ("alpha", "alpha.png", ["-q", "90"]),
                                  ("lossless", "opaque.png", ["-L"]), ("deep10", "deep.png", ["-b", "10", "-q", "90", "-p", "chroma=420"]),
                                  ("deep12", "deep.png", ["-b", "12", "-q", "90"])]:
        file = "%s-%s.%s" % (name, suffix, suffix)
        r = subprocess.run(["heif-enc", *options, path(source), "-o", path(file)], capture_output=True)
        if r.returncode != 0:
            print("heif_kinds: heif-enc could not make %s; left out" % file)
            continue
        depth_of[file] = int(name[4:]) if name.startswith("deep") else 8
        kinds.append(file)

for name in kinds:
    got, why = program_pixels(name)
    check(name, got, tool_pixels(name), why)

# ---- Rotation and mirror, put into the file's item properties ----
def boxes(data, start, end):
    at = start
    while at + 8 <= end:
        size, kind = struct.unpack(">I4s", data[at:at + 8])
        yield at, size, kind
        at += size

def with_properties(data, new_properties):
    """The file with properties added to the primary item: every enclosing box grows, and the
    item locations past the insertion move on."""
    data = bytearray(data)
    meta = next((a, s) for a, s, k in boxes(data, 0, len(data)) if k == b"meta")
    inner = meta[0] + 12  # meta is a full box
    iprp = next((a, s) for a, s, k in boxes(data, inner, meta[0] + meta[1]) if k == b"iprp")
    ipco = next((a, s) for a, s, k in boxes(data, iprp[0] + 8, iprp[0] + iprp[1]) if k == b"ipco")
    ipma = next((a, s) for a, s, k in boxes(data, iprp[0] + 8, iprp[0] + iprp[1]) if k == b"ipma")
    pitm = next(a for a, s, k in boxes(data, inner, meta[0] + meta[1]) if k == b"pitm")
    primary = struct.unpack(">H", data[pitm + 12:pitm + 14])[0]
    count = sum(1 for _ in boxes(data, ipco[0] + 8, ipco[0] + ipco[1]))
    blob = b"".join(new_properties)
    # ipma: version 0, flags 0 -> 1-byte associations (index up to 127).
    version, flags = data[ipma[0] + 8], int.from_bytes(data[ipma[0] + 9:ipma[0] + 12], "big")
    assert version == 0 and not flags & 1
    at = ipma[0] + 16
    for _ in range(struct.unpack(">I", data[ipma[0] + 12:ipma[0] + 16])[0]):
        item, n = struct.unpack(">HB", data[at:at + 3])
        if item == primary:
            added = bytes(0x80 | (count + 1 + i) for i in range(len(new_properties)))
            data[at + 2] = n + len(added)
            data[at + 3 + n:at + 3 + n] = added
            grow_ipma = len(added)
            break
        at += 3 + n
    ipco_end = ipco[0] + ipco[1]
    data[ipco_end:ipco_end] = blob
    grow = len(blob) + grow_ipma
    for box, extra in [(ipma, grow_ipma), (ipco, len(blob)), (iprp, grow), (meta, grow)]:
        start = box[0] + (len(blob) if box is ipma else 0)
        struct.pack_into(">I", data, start, struct.unpack(">I", data[start:start + 4])[0] + extra)
    # iloc: extents at absolute offsets past the meta box move on by what it grew.
    iloc = next(a for a, s, k in boxes(data, inner, meta[0] + meta[1] + grow) if k == b"iloc")
    version = data[iloc + 8]
    sizes = data[iloc + 12], data[iloc + 13]
    offset_size, length_size, base_size = sizes[0] >> 4, sizes[0] & 15, sizes[1] >> 4
    index_size = sizes[1] & 15 if version in (1, 2) else 0
    at = iloc + 14
    items = struct.unpack(">H", data[at:at + 2])[0] if version < 2 else struct.unpack(">I", data[at:at + 4])[0]
    at += 2 if version < 2 else 4
    meta_end = meta[0] + meta[1]
    def number(at, size):
        return int.from_bytes(data[at:at + size], "big")
    for _ in range(items):
        at += 2 if version < 2 else 4
        method = data[at + 1] & 15 if version in (1, 2) else 0
        if version in (1, 2):
            at += 2
        at += 2  # data reference index
        base = number(at, base_size)
        base_at = at
        at += base_size
        extents = struct.unpack(">H", data[at:at + 2])[0]
        at += 2
        for _ in range(extents):
            at += index_size
            offset_at = at
            if method == 0 and base_size == 0 and number(offset_at, offset_size) >= meta_end:
                data[offset_at:offset_at + offset_size] = (number(offset_at, offset_size) + grow).to_bytes(offset_size, "big")
            at += offset_size + length_size
        if method == 0 and base_size and base >= meta_end:
            data[base_at:base_at + base_size] = (base + grow).to_bytes(base_size, "big")
    return bytes(data)

def irot(quarters):
    return struct.pack(">I4sB", 9, b"irot", quarters)

def imir(axis):
    return struct.pack(">I4sB", 9, b"imir", axis)

plain = open(path("opaque-heic.heic"), "rb").read() if "opaque-heic.heic" in kinds else None
for label, properties in [("rot90", [irot(1)]), ("rot270", [irot(3)]), ("mirror", [imir(1)]),
                          ("rot90-mirror", [irot(1), imir(0)])]:
    if plain is None:
        break
    name = "turned-%s.heic" % label
    with open(path(name), "wb") as f:
        f.write(with_properties(plain, properties))
    want = tool_pixels(name)
    if want == tool_pixels("opaque-heic.heic"):
        failures.append("%s: heif-convert shows it unturned; the fixture is wrong" % name)
    got, why = program_pixels(name)
    check(name, got, want, why)
    depth_of[name] = 8
info = run("--info", path("turned-rot90.heic")).stdout.strip() if plain else ""
if plain and not info.endswith("HEIF %dx%d" % (H, W)):
    failures.append("--info of a quarter-turned file: %r" % info)

# ---- The program's own files ----
for suffix in ("avif", "heic"):
    name = "own." + suffix
    r = run("--convert", path("opaque.png"), path(name))
    if r.returncode != 0:
        failures.append("%s: not written: %s" % (name, r.stderr.strip()))
        continue
    depth_of[name] = 8
    got, why = program_pixels(name)
    check(name, got, tool_pixels(name), why)
    mime = subprocess.run(["heif-info", path(name)], capture_output=True, text=True).stdout
    if "image/" + suffix not in mime:
        failures.append("%s: heif-info says %r" % (name, mime[:80]))
# A lower HeifQuality makes a smaller file.
run("--convert", path("opaque.png"), path("low.avif"), "--set", "HeifQuality=20")
if os.path.exists(path("low.avif")) and os.path.getsize(path("low.avif")) >= os.path.getsize(path("own.avif")):
    failures.append("HeifQuality=20 is no smaller than the default")

# ---- Damaged and hostile files ----
def expect_refused(name, data, message, limit_kb=None):
    problem = refusal_problem(binary, path(name), data, message, limit_kb)
    if problem:
        failures.append(problem)

for suffix, label in (("heic", "HEIF"), ("avif", "AVIF")):
    whole = open(path("opaque-%s.%s" % (suffix, suffix)), "rb").read()
    expect_refused("truncated." + suffix, whole[:len(whole) * 2 // 3], "Corrupt or truncated %s file" % label)
    # The same few hundred bytes declaring 30000 x 30000 pixels: refused before anything is taken.
    def declaring(width, height):  # every spatial extent: a HEIC file has one for its coded size too
        out = bytearray(whole)
        at = out.find(b"ispe")
        while at >= 0:
            out[at + 8:at + 16] = struct.pack(">II", width, height)
            at = out.find(b"ispe", at + 1)
        return bytes(out)
    huge = declaring(30000, 30000)
    expect_refused("huge." + suffix, huge, "Corrupt or truncated %s file" % label, 300000)
    wide = declaring(40000, 16)
    expect_refused("wide." + suffix, wide, "is too large: at most 32767 pixels a side")
    # A file declaring 16 x 16 pixels whose coded picture is 200 x 120: the decoder is not let
    # past the declared size (padded to whole blocks), whatever the stream says.
    opaque.resize((200, 120)).save(path("wider.png"))
    subprocess.run(["heif-enc", "-q", "50", path("wider.png"), "-o", path("wider." + suffix)], check=True,
                   capture_output=True)
    whole = open(path("wider." + suffix), "rb").read()
    expect_refused("undersized." + suffix, declaring(16, 16), "Corrupt or truncated %s file" % label)

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("heif_kinds: %d files as heif-convert shows them" % len(kinds))
PY
