#!/bin/bash
# TIFF, AVIF, HEIC and JPEG XL files that say their colours (an ICC profile, or HEIF's nclx box
# for Display P3 or BT.2020) are brought into sRGB as Pillow's ImageCms converts the pixels
# stored (read with ColorManage=0) by the same profile and intent, within 1 in every channel; a
# (near-)lossless file read with ColorManage=0 gives its own pixels back. An nclx box of sRGB's values
# changes nothing, and a PQ one leaves the pixels as stored and says so once. A PNG saved from
# a converted picture leaves the file's profile out.
set -eu
bin="$1"
for tool in heif-enc cjxl; do
  command -v "$tool" > /dev/null || { echo "color_new_formats: $tool missing (libheif-examples, libjxl-tools)"; exit 77; }
done
py=python3
"$py" -c 'from PIL import ImageCms' 2> /dev/null || py=/usr/bin/python3
"$py" -c 'from PIL import ImageCms' 2> /dev/null || { echo "color_new_formats: Pillow with ImageCms missing"; exit 77; }
adobe=/usr/share/color/icc/colord/AdobeRGB1998.icc
[ -r "$adobe" ] || { echo "color_new_formats: $adobe missing (colord-data)"; exit 77; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export VUZAD_AZI_HOME=$dir/home

"$py" - "$dir" "$bin" "$adobe" <<'PY'
import ctypes, ctypes.util, io, random, subprocess, sys
from PIL import Image, ImageCms

work, binary, adobe = sys.argv[1:4]
rng = random.Random(27)
failures = []
SRGB = ImageCms.createProfile("sRGB")
BPC = ImageCms.FLAGS["BLACKPOINTCOMPENSATION"]

# The reference profiles of the nclx cases, made by Little CMS from the published primaries.
lcms = ctypes.CDLL(ctypes.util.find_library("lcms2"))
lcms.cmsBuildParametricToneCurve.restype = ctypes.c_void_p
lcms.cmsCreateRGBProfile.restype = ctypes.c_void_p
lcms.cmsCreateRGBProfile.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_void_p]
lcms.cmsSaveProfileToMem.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.POINTER(ctypes.c_uint32)]

def made_profile(xy):
    white = (ctypes.c_double * 3)(xy[0], xy[1], 1.0)
    prims = (ctypes.c_double * 9)(xy[2], xy[3], 1.0, xy[4], xy[5], 1.0, xy[6], xy[7], 1.0)
    srgb_curve = (ctypes.c_double * 5)(2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045)
    curve = lcms.cmsBuildParametricToneCurve(None, 4, srgb_curve)
    profile = lcms.cmsCreateRGBProfile(white, prims, (ctypes.c_void_p * 3)(curve, curve, curve))
    size = ctypes.c_uint32(0)
    lcms.cmsSaveProfileToMem(profile, None, ctypes.byref(size))
    buf = ctypes.create_string_buffer(size.value)
    lcms.cmsSaveProfileToMem(profile, buf, ctypes.byref(size))
    return buf.raw

P3 = made_profile((0.3127, 0.3290, 0.680, 0.320, 0.265, 0.690, 0.150, 0.060))
BT2020 = made_profile((0.3127, 0.3290, 0.708, 0.292, 0.170, 0.797, 0.131, 0.046))

def picture(w=61, h=37):
    im = Image.new("RGB", (w, h))
    # Saturated corners and greys as well as noise: the gamut's edges are where intents differ.
    fixed = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (0, 0, 0), (255, 255, 255), (128, 128, 128), (3, 2, 1)]
    im.putdata(fixed + [tuple(rng.randrange(256) for _ in range(3)) for _ in range(w * h - len(fixed))])
    return im

def run(source, *options):
    out = f"{work}/out.bmp"
    p = subprocess.run([binary, "--convert", source, out, "--defaults", *options], capture_output=True, text=True)
    if p.returncode != 0:
        failures.append(f"{source} {options}: exit {p.returncode}: {p.stderr}")
        return None, p.stderr
    return Image.open(out).convert("RGB"), p.stderr

def worst(a, b):
    if a.size != b.size:
        return 999
    return max(max(abs(x - y) for x, y in zip(p, q)) for p, q in zip(a.getdata(), b.getdata()))

def tool(*args):
    subprocess.run(args, check=True, capture_output=True)

original = picture()
adobe_data = open(adobe, "rb").read()
original.save(f"{work}/plain.png")
original.save(f"{work}/adobe.png", icc_profile=adobe_data)
original.save(f"{work}/adobe.tif", icc_profile=adobe_data, compression="tiff_deflate")
tool("cjxl", f"{work}/adobe.png", f"{work}/adobe.jxl", "-d", "0")
# Full chroma, so that noise survives; lossless AV1 is still a YCbCr round trip, off by 1 at most.
NEAR_LOSSLESS = ["-p", "chroma=444", "-L"]
tool("heif-enc", *NEAR_LOSSLESS, f"{work}/adobe.png", "-o", f"{work}/adobe.avif")
tool("heif-enc", "-p", "chroma=444", "-q", "95", f"{work}/adobe.png", "-o", f"{work}/adobe.heic")
tool("heif-enc", *NEAR_LOSSLESS, f"{work}/plain.png", "-o", f"{work}/nclx.avif")
whole = open(f"{work}/nclx.avif", "rb").read()
at = whole.index(b"colrnclx") + 8  # heif-enc writes the box but ignores its nclx options here
def nclx(name, primaries, transfer):
    box = primaries.to_bytes(2, "big") + transfer.to_bytes(2, "big")
    open(f"{work}/{name}.avif", "wb").write(whole[:at] + box + whole[at + 4:])
nclx("p3", 12, 13)
nclx("bt2020", 9, 13)
nclx("srgb-nclx", 1, 13)
nclx("pq", 9, 16)

# file, profile its pixels are in, how far its stored pixels may be from the picture coded
cases = [("adobe.tif", adobe_data, 0), ("adobe.jxl", adobe_data, 0), ("adobe.avif", adobe_data, 1),
         ("adobe.heic", adobe_data, None), ("p3.avif", P3, 1), ("bt2020.avif", BT2020, 1)]
for name, profile, coded in cases:
    path = f"{work}/{name}"
    stored, err = run(path, "--set", "ColorManage=0")
    if stored is None:
        continue
    if coded is not None and worst(stored, original) > coded:
        failures.append(f"{name}: ColorManage=0 does not give the stored pixels (off by {worst(stored, original)})")
    for intent, flags in ((1, BPC), (0, 0)):
        want = ImageCms.profileToProfile(stored, ImageCms.ImageCmsProfile(io.BytesIO(profile)), SRGB,
                                         renderingIntent=intent, outputMode="RGB", flags=flags)
        got, err = run(path, "--set", "ColorManage=1", "--set", f"ColorIntent={intent}")
        if got is None:
            continue
        if worst(got, want) > 1:
            failures.append(f"{name} intent {intent}: off by {worst(got, want)} from ImageCms")
        if worst(got, stored) == 0:
            failures.append(f"{name} intent {intent}: not converted")
        if err:
            failures.append(f"{name}: unexpected message {err!r}")

for name, message in (("srgb-nclx.avif", None), ("pq.avif", "high dynamic range")):
    got, err = run(f"{work}/{name}", "--set", "ColorManage=1")
    if got is not None and worst(got, original) > 1:
        failures.append(f"{name}: pixels changed (off by {worst(got, original)})")
    if message is None and err:
        failures.append(f"{name}: unexpected message {err!r}")
    if message is not None and err.count(message) != 1:
        failures.append(f"{name}: said {err!r}, not the one warning")

# A PNG saved from the picture carries the profile only while the pixels are still in it.
for name in ("adobe.tif", "adobe.jxl", "adobe.avif"):
    for manage, kept in (("0", True), ("1", False)):
        out = f"{work}/saved.png"
        p = subprocess.run([binary, "--convert", f"{work}/{name}", out, "--defaults", "--set", f"ColorManage={manage}"],
                           capture_output=True, text=True)
        profile = Image.open(out).info.get("icc_profile") if p.returncode == 0 else None
        if bool(profile) != kept:
            failures.append(f"{name} ColorManage={manage}: saved PNG {'lacks' if kept else 'still has'} the profile")

if failures:
    print("color_new_formats:\n  " + "\n  ".join(failures))
    sys.exit(1)
print(f"color_new_formats: {len(cases)} files converted as ImageCms does, nclx sRGB and PQ kept")
PY
