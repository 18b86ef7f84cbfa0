#!/bin/bash
# --jobs: a batch on N workers writes, says and returns what it does on one, failures
# included; --batch-convert; "-" as standard input and output; the usage errors of both.
# Usage: batch_jobs.sh PATH-TO-vuzad-azi
set -u
BIN=$1
SAMPLE=$(dirname "$BIN")/vuzad-sample
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export VUZAD_AZI_HOME=$WORK/home QT_QPA_PLATFORM=offscreen
mkdir -p "$VUZAD_AZI_HOME"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A run whose files fail in every way a batch knows: unreadable, missing, a name written
# twice (p.bmp and p.gif), an output that is another input (q.bmp and q.jpg), a folder, and
# enough good pictures that workers overtake each other.
mkdir "$WORK/fixture" && cd "$WORK/fixture" || exit 1
for i in 1 2 3 4 5 6 7 8 9 10 11 12; do
    "$SAMPLE" g$i.bmp $((40 * i)) $((30 * i)) || { echo "cannot make samples"; exit 1; }
done
"$SAMPLE" p.bmp 300 200 --palette && "$BIN" --convert g3.bmp p.gif && cp g4.bmp q.bmp &&
    "$BIN" --convert g5.bmp q.jpg || { echo "cannot make samples"; exit 1; }
printf 'not a picture' >bad.bmp
mkdir folder.bmp
NAMES=(g1.bmp bad.bmp g2.bmp p.bmp g3.bmp p.gif gone.tga g4.bmp q.bmp q.jpg g5.bmp folder.bmp g6.bmp g7.bmp
       g8.bmp g9.bmp g10.bmp g11.bmp g12.bmp)

# Runs a command over a fresh copy of the fixture; leaves the status, messages and every
# file's checksum in $WORK/NAME.txt.
run_copy() {
    local name=$1
    shift
    rm -rf "$WORK/$name" && cp -r "$WORK/fixture" "$WORK/$name" && cd "$WORK/$name" || return 1
    "$BIN" "$@" 2>"$WORK/$name.err"
    echo "status $?" >"$WORK/$name.txt"
    cat "$WORK/$name.err" >>"$WORK/$name.txt"
    find . -type f | sort | xargs md5sum >>"$WORK/$name.txt"
    cd "$WORK" || return 1
}

for command in "--batch-jpeg" "--batch-convert png" "--batch-convert gif --out out"; do
    tag=${command// /_}
    mkdir -p "$WORK/fixture/out"
    run_copy "one$tag" $command --jobs 1 "${NAMES[@]}"
    grep -q "^status 1$" "$WORK/one$tag.txt" || fail "$command: status on one worker: $(head -1 "$WORK/one$tag.txt")"
    grep -q "files failed" "$WORK/one$tag.txt" || fail "$command: no count of failures"
    for jobs in 2 3 8 64; do
        run_copy "n$tag" $command --jobs $jobs "${NAMES[@]}"
        diff "$WORK/one$tag.txt" "$WORK/n$tag.txt" >"$WORK/diff.txt" ||
            fail "$command --jobs $jobs differs from --jobs 1: $(cat "$WORK/diff.txt")"
    done
    # The default is every core; it too matches one worker.
    run_copy "all$tag" $command "${NAMES[@]}"
    cmp -s "$WORK/one$tag.txt" "$WORK/all$tag.txt" || fail "$command on every core differs from --jobs 1"
done
# A save that fails in the middle (the file-size limit, as a full disk) ends the run there on
# any number of workers: the files before it are written, none after it, whatever the other
# workers had already made of them.
mkdir "$WORK/limit" && cd "$WORK/limit" || exit 1
for i in 1 2 3 4 5 6 7 8 9 10 11 12; do "$SAMPLE" s$i.bmp $((20 * i)) $((15 * i)) || exit 1; done
python3 - <<'PY'
import random, struct
rng = random.Random(5)
w = h = 500
stride = (w * 3 + 3) & ~3
pixels = b"".join(bytes(rng.randrange(256) for _ in range(w * 3)) + bytes(stride - w * 3) for _ in range(h))
head = b"BM" + struct.pack("<IHHI", 54 + len(pixels), 0, 0, 54)
info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
open("noise.bmp", "wb").write(head + info + pixels)
PY
LIMITED=(s1.bmp s2.bmp noise.bmp s3.bmp s4.bmp s5.bmp s6.bmp s7.bmp s8.bmp s9.bmp s10.bmp s11.bmp s12.bmp)
for jobs in 1 4 13; do
    rm -rf "$WORK/limit$jobs" && cp -r "$WORK/limit" "$WORK/limit$jobs" && cd "$WORK/limit$jobs" || exit 1
    (trap '' XFSZ; ulimit -f 300; exec "$BIN" --batch-convert png --jobs $jobs "${LIMITED[@]}") 2>"$WORK/limit$jobs.txt"
    echo "status $?" >>"$WORK/limit$jobs.txt"
    ls *.png 2>/dev/null | sort >>"$WORK/limit$jobs.txt"
    cd "$WORK" || exit 1
done
grep -q "^s2.png$" "$WORK/limit1.txt" && ! grep -q "^s3.png$" "$WORK/limit1.txt" ||
    fail "one worker: the files before the failed save are not all written, or one after it is: $(cat "$WORK/limit1.txt")"
for jobs in 4 13; do
    cmp -s "$WORK/limit1.txt" "$WORK/limit$jobs.txt" ||
        fail "a failed save on $jobs workers differs from one: $(diff "$WORK/limit1.txt" "$WORK/limit$jobs.txt")"
done
cd "$WORK" || exit 1

grep -q "p.jpg: written already in this run from p.bmp; p.gif is skipped" "$WORK/one--batch-jpeg.txt" ||
    fail "the name written twice was not named"
grep -q "q.jpg is one of the pictures of this run" "$WORK/one--batch-jpeg.txt" || fail "the other input was not named"
grep -q " ./out/g12.gif$" "$WORK/one--batch-convert_gif_--out_out.txt" || fail "--out: g12.gif not in the folder"
grep -q " ./g12.gif$" "$WORK/one--batch-convert_gif_--out_out.txt" && fail "--out: g12.gif written beside its source"

# The contact sheet reads its thumbnails on workers: the sheet, its messages and status are
# those of one worker. A JPEG cut short is read in part; JPEGs of several sizes take several
# reduced scales.
# A build without the desktop has no fonts for the labels: there the sheet is left out.
if [ -f "$(dirname "$BIN")/vuzad-azi-desktop.so" ]; then
    cd "$WORK/fixture" && for i in 2 7 12; do "$BIN" --convert g$i.bmp s$i.jpg || fail "cannot make s$i.jpg"; done
    head -c 2000 s12.jpg >cut.jpg
    SHEET=(g1.bmp s2.jpg p.gif cut.jpg s7.jpg g8.bmp s12.jpg p.bmp g6.bmp)
    for jobs in 1 2 5; do
        "$BIN" --contact-sheet sheet$jobs.png --jobs $jobs "${SHEET[@]}" --set ContaDim=1 2>sheet$jobs.err
        echo "status $?" >>sheet$jobs.err
    done
    [ -s sheet1.png ] || fail "no contact sheet on one worker: $(cat sheet1.err)"
    for jobs in 2 5; do
        cmp -s sheet1.png sheet$jobs.png || fail "the contact sheet on $jobs workers differs"
        cmp -s sheet1.err sheet$jobs.err || fail "the sheet's messages on $jobs workers differ: $(cat sheet$jobs.err)"
    done
else
    echo "no text service in this build: contact-sheet cases skipped"
fi

# Batch conversion writes what --convert writes.
cd "$WORK" && mkdir conv && "$SAMPLE" conv/a.bmp 120 80 && "$BIN" --convert conv/a.bmp conv/ref.webp &&
    "$BIN" --batch-convert webp --jobs 2 conv/a.bmp && cmp -s conv/a.webp conv/ref.webp ||
    fail "--batch-convert webp is not --convert's file"

# "-": standard input in, standard output out, identified by content.
"$BIN" --convert conv/a.bmp ref.png || fail "cannot make ref.png"
"$BIN" --convert - - --type png <conv/a.bmp >piped.png || fail "- to -: status $?"
cmp -s piped.png ref.png || fail "- to - is not the file conversion"
"$BIN" --convert - named.png <conv/a.bmp && cmp -s named.png ref.png || fail "- to a file"
"$BIN" --convert conv/a.bmp - --type png | cmp -s - ref.png || fail "a file to -"
[ "$("$BIN" --info - <ref.png)" = "-: PNG 120x80" ] || fail "--info -: $("$BIN" --info - <ref.png)"
"$BIN" --convert - - --type png <conv/a.bmp | "$BIN" --convert - - --type jpeg | "$BIN" --info - | grep -q ": JPEG 120x80" ||
    fail "a pipeline of two conversions"
head -c 30 conv/a.bmp | "$BIN" --convert - - --type png >out.bin 2>err.txt
rc=$?
[ $rc -eq 1 ] || fail "a short picture on standard input: status $rc"
[ -s err.txt ] || fail "no message for a short picture on standard input"
[ -s out.bin ] && fail "a failed read wrote standard output"
"$BIN" --convert - - --type png </dev/null >out.bin 2>err.txt
[ $? -eq 1 ] && [ -s err.txt ] || fail "empty standard input: status or message"

# Usage errors: status 2 and a reason on standard error, nothing written.
while IFS='|' read -r args reason; do
    # shellcheck disable=SC2086
    "$BIN" $args >out.bin 2>err.txt </dev/null
    rc=$?
    [ $rc -eq 2 ] || fail "$args: status $rc"
    grep -q -- "$reason" err.txt || fail "$args: no '$reason' in: $(head -1 err.txt)"
    [ -s out.bin ] && fail "$args wrote standard output"
done <<'CASES'
--convert conv/a.bmp -|needs --type
--jobs 0 --batch-jpeg conv/a.bmp|--jobs needs a number
--jobs 65 --batch-jpeg conv/a.bmp|--jobs needs a number
--jobs two --batch-jpeg conv/a.bmp|--jobs needs a number
--jobs 2 --convert conv/a.bmp x.png|--jobs goes with
--batch-jpeg --out conv conv/a.bmp|--out goes with
--batch-convert|--batch-convert needs a value
--batch-convert png|--batch-convert needs at least one file
--batch-convert nosuch conv/a.bmp|unknown type: nosuch
CASES
"$BIN" --batch-convert png --out nowhere conv/a.bmp 2>err.txt
[ $? -eq 1 ] && grep -q "not a folder: nowhere" err.txt || fail "--out to a missing folder: $(cat err.txt)"

[ $failures -eq 0 ] && echo "batch_jobs: all passed"
exit $((failures > 0))
