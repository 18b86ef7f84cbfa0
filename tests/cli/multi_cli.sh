#!/bin/bash
# --batch-jpeg and --contact-sheet: files and --list, messages per failed file, exit status,
# sources that stay as they were, and outputs that replace nothing outside the run.
# Usage: multi_cli.sh PATH-TO-vuzad-azi
set -u
BIN=$1
SAMPLE=$(dirname "$BIN")/vuzad-sample
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export VUZAD_AZI_HOME=$WORK/home QT_QPA_PLATFORM=offscreen
mkdir -p "$VUZAD_AZI_HOME"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
cd "$WORK"

"$SAMPLE" a.bmp 640 480 && "$SAMPLE" b.bmp 90 60 --palette || { echo "cannot make samples"; exit 1; }
"$BIN" --convert a.bmp c.jpg --set JpegQuality=90 || { echo "cannot make a JPEG"; exit 1; }
printf 'not a picture' >bad.bmp
sums() { md5sum a.bmp b.bmp bad.bmp; }
before=$(sums)
printf '%s\n' "$WORK/b.bmp" "" "$WORK/c.jpg" >list.txt
cjpg=$(md5sum <c.jpg)

# Batch: each file beside itself as .jpg; the bad and missing ones named, counted, status 1.
"$BIN" --batch-jpeg a.bmp bad.bmp gone.gif --list list.txt --set JpegQuality=40 2>err.txt
rc=$?
[ $rc -eq 1 ] || fail "batch with bad files: status $rc"
grep -q "gone.gif" err.txt || fail "no message for the missing file: $(cat err.txt)"
[ "$(grep -c '^vuzad-azi: ' err.txt)" -ge 3 ] || fail "expected a message per failed file and a count: $(cat err.txt)"
grep -q "2 of 5 files failed" err.txt || fail "no count of failures: $(cat err.txt)"
for f in a b; do
    "$BIN" --info $f.jpg | grep -q "JPEG" || fail "$f.jpg not written as JPEG"
done
[ -e bad.jpg ] && fail "a JPEG was written for the bad file"
[ "$(md5sum <c.jpg)" != "$cjpg" ] || fail "c.jpg was not recompressed in place"
[ "$(sums)" = "$before" ] || fail "a source that is not a JPEG changed"
ls -a | grep -q 'XXXX\|\.tmp' && fail "temporary files left behind"

# A folder and a text file among the names: each is named, the picture is still written.
mkdir -p folder.bmp && printf 'notes\n' >notes.txt && rm -f a.jpg
"$BIN" --batch-jpeg folder.bmp notes.txt a.bmp 2>err.txt
rc=$?
[ $rc -eq 1 ] || fail "batch with a folder: status $rc"
grep -q "2 of 3 files failed" err.txt || fail "folder and text file not counted: $(cat err.txt)"
[ -e a.jpg ] || fail "the picture after a folder was not written"
[ -e folder.jpg ] && fail "a JPEG was written for a folder"

# All good files: status 0, no count line.
"$BIN" --batch-jpeg a.bmp b.bmp 2>err.txt || fail "batch of good files: status $?"
grep -q "failed" err.txt && fail "good batch reported failures"

# Two pictures of one name write its JPEG once: the second is named and skipped.
cp a.bmp red.bmp && cp a.bmp ref.bmp && "$BIN" --convert b.bmp red.gif 2>/dev/null || fail "cannot make red.gif"
"$BIN" --batch-jpeg ref.bmp 2>/dev/null || fail "cannot make the reference JPEG"
"$BIN" --batch-jpeg red.bmp red.gif 2>err.txt
rc=$?
[ $rc -eq 1 ] || fail "one output twice: status $rc"
grep -qx "vuzad-azi: red.jpg: written already in this run from red.bmp; red.gif is skipped" err.txt ||
    fail "no message for the skipped picture: $(cat err.txt)"
cmp -s red.jpg ref.jpg || fail "red.jpg is not the JPEG of red.bmp"

# An output that is a link to a file outside the run, or to one named for another type, is
# not written through; the link and its target stay as they were.
printf 'holiday' >holiday.png && ln -s holiday.png photo.jpg && cp b.bmp photo.bmp
"$BIN" --convert b.bmp album.png 2>/dev/null && ln -s album.png mislabel.jpg || fail "cannot make album.png"
album=$(md5sum <album.png)
"$BIN" --batch-jpeg photo.bmp 2>err.txt && fail "batch wrote through a link out of the run"
grep -qx "vuzad-azi: photo.jpg: a link to holiday.png, which is not a picture of this run; not written" err.txt ||
    fail "link out of the run: $(cat err.txt)"
"$BIN" --batch-jpeg mislabel.jpg 2>err.txt && fail "batch wrote JPEG data into a PNG file"
grep -qx "vuzad-azi: mislabel.jpg: a link to album.png, whose name says PNG; not replaced by JPEG data" err.txt ||
    fail "link to a PNG: $(cat err.txt)"
[ -L photo.jpg ] && [ "$(cat holiday.png)" = holiday ] && [ "$(md5sum <album.png)" = "$album" ] ||
    fail "a file outside the run changed"

# The sheet keeps to the same rule, before anything is built.
ln -s holiday.png outside.bmp
"$BIN" --contact-sheet outside.bmp a.bmp 2>err.txt && fail "sheet written through a link out of the run"
grep -qx "vuzad-azi: outside.bmp: a link to holiday.png, which is not a picture of this run; not written" err.txt ||
    fail "sheet through a link: $(cat err.txt)"
"$BIN" --contact-sheet holiday.png --type bmp a.bmp 2>err.txt && fail "sheet replaced a file named for another type"
grep -qx "vuzad-azi: holiday.png: its name says PNG; not replaced by Windows BMP data" err.txt ||
    fail "sheet over another type: $(cat err.txt)"
[ "$(cat holiday.png)" = holiday ] || fail "the sheet changed a file outside the run"

# A build without the desktop has no fonts for the labels: the sheets are left out there.
if [ ! -f "$(dirname "$BIN")/vuzad-azi-desktop.so" ]; then
    echo "no text service in this build: contact-sheet cases skipped"
    SHEETS=0
else
    SHEETS=1
fi
if [ $SHEETS -eq 1 ]; then
# Contact sheet from files and a list; size from ContaDim.
"$BIN" --contact-sheet sheet.bmp a.bmp --list list.txt 2>err.txt || fail "sheet: status $? $(cat err.txt)"
"$BIN" --info sheet.bmp | grep -q "800x600" || fail "sheet is not 800x600: $("$BIN" --info sheet.bmp)"
"$BIN" --contact-sheet big.jpg a.bmp b.bmp --set ContaDim=3 2>/dev/null || fail "sheet ContaDim=3"
"$BIN" --info big.jpg | grep -q "JPEG 1280x1024" || fail "big sheet: $("$BIN" --info big.jpg)"
# The same list gives the same sheet.
"$BIN" --contact-sheet again.bmp a.bmp --list list.txt 2>/dev/null
cmp -s sheet.bmp again.bmp || fail "two runs of one list gave different sheets"

# A missing file builds nothing; the sheet may not replace one of its pictures.
"$BIN" --contact-sheet none.bmp a.bmp gone.bmp 2>err.txt && fail "sheet with a missing file succeeded"
grep -q "Cannot open file: gone.bmp" err.txt || fail "missing file message: $(cat err.txt)"
[ -e none.bmp ] && fail "a sheet was written despite a missing file"
"$BIN" --contact-sheet a.bmp a.bmp b.bmp 2>err.txt && fail "sheet over its own source succeeded"
[ "$(sums)" = "$before" ] || fail "the sheet overwrote a source"
fi

# Name lists that are not lists are refused before anything runs.
printf 'a.bmp\n\0b.bmp\n' >binary.txt
head -c 5000 /dev/zero | tr '\0' x >long.txt
for l in binary.txt long.txt; do
    "$BIN" --batch-jpeg --list $l 2>err.txt && fail "list $l accepted"
    grep -q "Error reading: $l !" err.txt || fail "list $l: $(cat err.txt)"
done
# A pipe with no writer is refused, not waited on.
mkfifo pipe.txt
timeout 20 "$BIN" --batch-jpeg --list pipe.txt 2>err.txt
rc=$?
[ $rc -eq 1 ] && grep -q "Error opening: pipe.txt !" err.txt || fail "pipe as a list: status $rc $(cat err.txt)"
"$BIN" --batch-jpeg --list nolist.txt 2>err.txt
[ $? -eq 1 ] && grep -q "Error opening: nolist.txt !" err.txt || fail "missing list: $(cat err.txt)"
"$BIN" --batch-jpeg 2>/dev/null; [ $? -eq 2 ] || fail "batch without files is not a usage error"
"$BIN" --contact-sheet out.bmp 2>/dev/null; [ $? -eq 2 ] || fail "sheet without files is not a usage error"
"$BIN" --contact-sheet out.bmp --list nolist.txt 2>/dev/null; [ $? -eq 1 ] || fail "sheet with a missing list"

[ $failures -eq 0 ] && echo "all multi-file command tests passed"
exit $((failures > 0))
