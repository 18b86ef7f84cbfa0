#!/bin/bash
# The camera's data through a save, checked with exiftool on input and output: a small JPEG
# made here is given real camera tags by exiftool (EXIF with a GPS position and a thumbnail,
# XMP, IPTC, a comment, a colour profile and an EXIF orientation that turns it); every tag of
# it must be in each saved JPEG, PNG, WebP, TIFF, HEIC, AVIF and JPEG XL file where the format has a place, with the
# values it had, except what must change: the orientation (1 once turned), the pixel
# dimensions (the image's) and the thumbnail (gone). KeepMetadata=2 leaves out the location
# alone, KeepMetadata=0 everything. Batch runs keep it too; a contact sheet holds none.
set -eu
bin="$1"
command -v exiftool > /dev/null || { echo "metadata_kept: exiftool missing"; exit 77; }
py=python3
"$py" -c 'from PIL import ImageCms' 2> /dev/null || py=/usr/bin/python3
"$py" -c 'from PIL import ImageCms' 2> /dev/null || { echo "metadata_kept: Pillow missing"; exit 77; }
# libx265 keeps one block of its encoder's for good (a HEIC save under LeakSanitizer).
export LSAN_OPTIONS=suppressions=$(cd "$(dirname "$0")/.." && pwd)/lsan_suppressions.txt:print_suppressions=0
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export VUZAD_AZI_HOME=$dir/home
sample=$(dirname "$bin")/vuzad-sample

"$sample" "$dir/plain.bmp" 40 24
"$bin" --convert "$dir/plain.bmp" "$dir/thumb.jpg" --set JpegQuality=50
"$bin" --convert "$dir/plain.bmp" "$dir/in.jpg"
"$py" -c 'import sys; from PIL import ImageCms
open(sys.argv[1], "wb").write(ImageCms.ImageCmsProfile(ImageCms.createProfile("sRGB")).tobytes())' "$dir/profile.icc"
exiftool -q -overwrite_original -Make=Canon -Model="EOS R6" -LensModel="RF 35mm F1.8" \
  -DateTimeOriginal="2024:05:01 10:11:12" -ExposureTime=1/250 -FNumber=4 -ISO=400 -FocalLength=35 \
  -Orientation#=6 -ExifImageWidth=40 -ExifImageHeight=24 -Artist="A. Photographer" -Copyright="(c) 2024" \
  -GPSLatitude=48.8583 -GPSLatitudeRef=N -GPSLongitude=2.2945 -GPSLongitudeRef=E -GPSAltitude=35 \
  -XMP-dc:Title="The tower" -XMP-dc:Creator="A. Photographer" -XMP-photoshop:City=Paris -XMP-xmp:Rating=4 \
  -IPTC:Keywords=tower -IPTC:City=Paris -IPTC:ObjectName=Tower -Comment="taken at noon" \
  "-ThumbnailImage<=$dir/thumb.jpg" "-ICC_Profile<=$dir/profile.icc" "$dir/in.jpg"

"$py" - "$bin" "$dir" <<'PY'
import json, os, subprocess, sys
binary, work = sys.argv[1], sys.argv[2]
failures = []

# What a TIFF file's own layout needs in its first directory.
tiff_layout = ("IFD0:ImageWidth", "IFD0:ImageHeight", "IFD0:BitsPerSample", "IFD0:Compression", "IFD0:Predictor",
               "IFD0:PhotometricInterpretation", "IFD0:StripOffsets", "IFD0:SamplesPerPixel", "IFD0:RowsPerStrip",
               "IFD0:StripByteCounts", "IFD0:PlanarConfiguration", "IFD0:ColorMap")

def tags(path):
    out = subprocess.run(["exiftool", "-j", "-a", "-G1", "-n", path], capture_output=True, check=True, text=True).stdout
    found = json.loads(out)[0]
    # What tells of the file rather than of the picture.
    skip = ("System:", "File:", "ExifTool:", "Composite:", "JFIF:", "PNG:", "RIFF:", "APP14:")
    if path.endswith(".tif"):
        skip += tiff_layout
    return {k: v for k, v in found.items() if not k.startswith(skip) and k != "SourceFile"}

def save(out, *sets):
    cmd = [binary, "--convert", f"{work}/in.jpg", f"{work}/{out}"]
    for s in sets:
        cmd += ["--set", s]
    run = subprocess.run(cmd, capture_output=True, text=True)
    if run.returncode != 0:
        failures.append(f"{out}: status {run.returncode}: {run.stderr}")
    return tags(f"{work}/{out}")

source = tags(f"{work}/in.jpg")
for needed in ("IFD0:Make", "IFD1:ThumbnailImage", "GPS:GPSLatitude", "XMP-dc:Title", "IPTC:City", "ICC-header:ProfileClass"):
    if needed not in source:
        sys.exit(f"the fixture lacks {needed}: {sorted(source)}")

changed = {"IFD0:Orientation": 1, "ExifIFD:ExifImageWidth": 24, "ExifIFD:ExifImageHeight": 40}
# No place for these: PNG holds no IPTC, WebP, HEIF and JPEG XL no IPTC and no comment, TIFF
# no comment (and its RGB pixels no YCbCr positioning). exiftool does not read the profile of a
# JPEG XL codestream: the program's own --info does below.
no_place = {"jpg": (), "png": ("IPTC:",), "webp": ("IPTC:", "File:Comment"), "tif": ("File:Comment", "IFD0:YCbCrPositioning"),
            "heic": ("IPTC:", "File:Comment"), "avif": ("IPTC:", "File:Comment"), "jxl": ("IPTC:", "File:Comment", "ICC")}
kinds = ["jpg", "png", "webp", "tif", "jxl"]
for kind in ("heic", "avif"):
    # A HEIF encoder is an optional part of libheif.
    if subprocess.run([binary, "--convert", f"{work}/plain.bmp", f"{work}/probe.{kind}"], capture_output=True).returncode == 0:
        kinds.append(kind)

def location(key):
    return key.startswith("GPS:") or key in ("XMP-photoshop:City", "IPTC:City")

def check(name, got, keep, kind, turned=True):
    if kind == "tif" and keep == 0 and got.get("IFD0:Orientation") == 1:
        del got["IFD0:Orientation"]  # the writer's own, always 1
    for key, value in source.items():
        left_out = key.startswith(no_place[kind]) or key.startswith("IFD1:") or keep == 0 or (keep == 2 and location(key))
        if key == "XMP-x:XMPToolkit":
            continue  # the toolkit that wrote the packet last
        if left_out:
            if key in got:
                failures.append(f"{name}: {key} should be left out, is {got[key]!r}")
            continue
        want = changed.get(key, value) if turned else value
        if got.get(key) != want:
            failures.append(f"{name}: {key} is {got.get(key)!r}, want {want!r}")
    if keep == 0 and any(k.startswith(("IFD0:", "ExifIFD:", "GPS:", "XMP", "IPTC:", "ICC")) for k in got):
        failures.append(f"{name}: metadata left in: {sorted(got)}")

for kind in kinds:
    for keep in (1, 2, 0):
        check(f"KeepMetadata={keep} .{kind}", save(f"out{keep}.{kind}", f"KeepMetadata={keep}"), keep, kind)

# Not turned on reading: the orientation and the dimensions stay as they were.
check("JpegExifRotate=0", save("stored.jpg", "JpegExifRotate=0"), 1, "jpg", turned=False)

# The tags come back from each saved file and survive a second save (comments from a PNG,
# IPTC from a TIFF).
for kind in kinds[1:]:
    subprocess.run([binary, "--convert", f"{work}/out1.{kind}", f"{work}/again.jpg"], capture_output=True, text=True)
    got = tags(f"{work}/again.jpg")
    wanted = ["IFD0:Make", "ExifIFD:ExposureTime", "XMP-dc:Title", "GPS:GPSLatitude", "ICC-header:ProfileClass"]
    wanted += {"png": ["File:Comment"], "tif": ["IPTC:City", "IPTC:Keywords"]}.get(kind, [])
    for key in wanted:
        if got.get(key) != source.get(key):
            failures.append(f"{kind} then JPEG: {key} is {got.get(key)!r}, want {source.get(key)!r}")
    if got.get("IFD0:Orientation") != 1:
        failures.append(f"{kind} then JPEG: orientation {got.get('IFD0:Orientation')!r}, want 1")

# --info --all: the essentials and the tags, one "key: value" a line.
info = subprocess.run([binary, "--info", "--all", f"{work}/in.jpg"], capture_output=True, text=True).stdout
lines = dict(l.split(": ", 1) for l in info.splitlines() if ": " in l)
for key, want in {"format": "JPEG", "variant": "baseline", "dimensions": "40 x 24", "camera make": "Canon",
                  "camera model": "EOS R6", "lens": "RF 35mm F1.8", "exposure": "1/250 s", "aperture": "F4",
                  "ISO": "400", "focal length": "35.0 mm", "location": "48.858300 N, 2.294500 E",
                  "colour profile": "sRGB built-in", "Xmp.dc.title": 'lang="x-default" The tower',
                  "Iptc.Application2.City": "Paris", "Comment": "taken at noon"}.items():
    if lines.get(key) != want:
        failures.append(f"--info --all: {key} is {lines.get(key)!r}, want {want!r}")

# The new formats tell their variant, and their tags come back through their own reader.
variants = {"tif": "RGB, AdobeDeflate", "heic": "HEVC, 8-bit", "avif": "AV1, 8-bit", "jxl": "original colour space"}
for kind in kinds[3:]:
    info = subprocess.run([binary, "--info", "--all", f"{work}/out1.{kind}"], capture_output=True, text=True).stdout
    lines = dict(l.split(": ", 1) for l in info.splitlines() if ": " in l)
    for key, want in {"variant": variants[kind], "camera make": "Canon", "Xmp.dc.title": 'lang="x-default" The tower',
                      "dimensions": "24 x 40", "orientation": "top, left"}.items():
        if lines.get(key) != want:
            failures.append(f"--info --all .{kind}: {key} is {lines.get(key)!r}, want {want!r}")

# A profile other than sRGB goes with pixels left in it (no colour management): a lossless JPEG
# XL names it, a lossy one is coded in its own colour space and holds none.
adobe = "/usr/share/color/icc/colord/AdobeRGB1998.icc"
if os.path.exists(adobe):
    subprocess.run(["exiftool", "-q", "-overwrite_original", f"-ICC_Profile<={adobe}", f"{work}/in.jpg"], check=True)
    for out, sets, want in [(f"wide.{k}", [], "Compatible with Adobe RGB (1998)") for k in kinds[3:]] + \
                           [("wide-lossy.jxl", ["JxlLossless=0"], None)]:
        cmd = [binary, "--convert", f"{work}/in.jpg", f"{work}/{out}", "--set", "ColorManage=0"]
        for s in sets:
            cmd += ["--set", s]
        subprocess.run(cmd, capture_output=True, check=True)
        info = subprocess.run([binary, "--info", "--all", f"{work}/{out}", "--set", "ColorManage=0"],
                              capture_output=True, text=True).stdout
        lines = dict(l.split(": ", 1) for l in info.splitlines() if ": " in l)
        if lines.get("colour profile") != want:
            failures.append(f"{out}: colour profile {lines.get('colour profile')!r}, want {want!r}")

for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
PY

# A batch keeps the camera's data of each picture; a contact sheet is a new picture and holds none.
cp "$dir/out1.png" "$dir/batch.png"
"$bin" --batch-jpeg "$dir/batch.png" --defaults
[ "$(exiftool -s3 -Make "$dir/batch.jpg")" = "Canon" ] || { echo "FAIL: the batch left out the camera's data"; exit 1; }
# The sheet draws its labels through the desktop's text service.
if [ -f "$(dirname "$bin")/vuzad-azi-desktop.so" ]; then
  "$bin" --contact-sheet "$dir/sheet.jpg" "$dir/in.jpg" --defaults
  [ -z "$(exiftool -s3 -Make -GPSLatitude "$dir/sheet.jpg")" ] || { echo "FAIL: the contact sheet holds a picture's data"; exit 1; }
else
  echo "no text service in this build: the contact-sheet case is skipped"
fi
echo "metadata_kept: ok"
