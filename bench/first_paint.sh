#!/bin/bash
# Time from start to the first paint of a 4000 x 3000 picture (SIZE=WxH for another) given on the command line,
# under a private Xvfb, beside feh and eog where they are installed (for those, the time
# until their window has its picture title, which is a little early).
# usage: [CORES=4,5] bench/first_paint.sh PATH/TO/vuzad-azi [RUNS]
# CORES pins the server and every viewer to those cores. Needs: a C compiler, libxcb1-dev.
set -u
PROGRAM=${1:?usage: first_paint.sh PROGRAM [RUNS]}
RUNS=${2:-5}
SIZE=${SIZE:-4000x3000}
W=${SIZE%x*}
H=${SIZE#*x}
PIN=()
[ -n "${CORES:-}" ] && PIN=(taskset -c "$CORES")
WORK=$(mktemp -d)
XVFB_PID=""
trap '[ -n "$XVFB_PID" ] && kill $XVFB_PID 2>/dev/null; rm -rf "$WORK"' EXIT
# Told by the X server (or the trace) when it happens: no polling shares the viewers' cores.
cc -O2 "$(dirname "$0")/title_wait.c" -o "$WORK/title_wait" -lxcb || exit 1

N=121
while [ -e /tmp/.X$N-lock ]; do N=$((N + 1)); done
"${PIN[@]}" Xvfb :$N -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
XVFB_PID=$!
export DISPLAY=:$N
for _ in $(seq 50); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.1; done
export VUZAD_AZI_HOME="$WORK/home"
mkdir -p "$VUZAD_AZI_HOME"

python3 - "$WORK/big.bmp" "$W" "$H" <<'PY'
import struct, sys
w, h = int(sys.argv[2]), int(sys.argv[3])
row = bytes((x * 7) & 255 for x in range(w * 3))
data = row * h
head = struct.pack('<2sIHHI', b'BM', 54 + len(data), 0, 0, 54)
info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
open(sys.argv[1], 'wb').write(head + info + data)
PY
PICTURE="$WORK/big.bmp"
if command -v convert >/dev/null && convert "$WORK/big.bmp" -quality 85 "$WORK/big.jpg" 2>/dev/null &&
    "$PROGRAM" --convert "$WORK/big.jpg" "$WORK/check.bmp" >/dev/null 2>&1; then
    PICTURE="$WORK/big.jpg"
fi
echo "picture: $(basename "$PICTURE") ${W}x${H}"

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

for _ in $(seq "$RUNS"); do
    VUZAD_AZI_TRACE_PAINT=1 "${PIN[@]}" "$PROGRAM" "$PICTURE" >/dev/null 2>"$WORK/trace" &
    pid=$!
    for _ in $(seq 600); do
        grep -q "scrolled across" "$WORK/trace" && break
        sleep 0.05
    done
    kill $pid 2>/dev/null; wait $pid 2>/dev/null
    cat "$WORK/trace" >>"$WORK/traces"
done
sed -n 's/.*first paint after \([0-9]*\) ms.*/\1/p' "$WORK/traces" | median |
    sed 's/^/vuzad-azi first paint (ms from the desktop'"'"'s start, after the module is loaded, median): /'
sed -n 's/.*scrolled across and down in \([0-9]*\) ms.*/\1/p' "$WORK/traces" | median |
    sed "s/^/vuzad-azi paging across and down, painting each page (ms, median; $(grep -o '[0-9]* page steps' "$WORK/traces" | head -1)): /"

# From launch, as the other viewers are timed: until the trace of the first paint comes out.
for _ in $(seq "$RUNS"); do
    VUZAD_AZI_TRACE_PAINT=1 "$WORK/title_wait" --line "first paint after" -- "${PIN[@]}" "$PROGRAM" "$PICTURE"
done | median | sed 's/^/vuzad-azi first paint (ms from launch, median): /'

# Measured from outside the same way for every viewer: from launch until a window whose
# title names the picture exists.
for viewer in "$PROGRAM" feh eog; do
    command -v "$viewer" >/dev/null || { echo "$viewer: not installed"; continue; }
    # vuzad-azi's title names the file during the load too ("big.jpg-40%"): wait for the size.
    texts=(big)
    [ "$viewer" = "$PROGRAM" ] && texts=(big "(${W}x${H}")
    for _ in $(seq "$RUNS"); do
        "$WORK/title_wait" "${texts[@]}" -- "${PIN[@]}" "$viewer" "$PICTURE" 2>/dev/null
    done | median | sed "s|^|$(basename "$viewer") titled window (ms from launch, median): |"
done
