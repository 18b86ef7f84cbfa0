#!/bin/bash
# Starts the program under its own Xvfb with a bitmap on the command line, then checks
# the window title and the colours of the client area on a screenshot of the display.
set -u
PROGRAM=${1:?usage: window_paint.sh PROGRAM}
for tool in Xvfb xwininfo xprop import convert python3; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 0; }
done

WORK=$(mktemp -d)
XVFB_PID=""
APP_PID=""
cleanup() {
    [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

# A free display number.
N=91
while [ -e /tmp/.X$N-lock ] || [ -e /tmp/.X11-unix/X$N ]; do N=$((N + 1)); done
Xvfb :$N -screen 0 1024x768x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
export DISPLAY=:$N
# The program must use this X display, whatever platform the other tests were given.
unset QT_QPA_PLATFORM
for _ in $(seq 50); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.1; done

# Two bitmaps, top half and bottom half in different colours: a true-colour one (24 bits)
# and a palette one (8 bits).
python3 - "$WORK" <<'PY'
import struct, sys
def bmp(path, w, h, bits, top, bottom):
    if bits == 24:
        colours = b''
        pixel = lambda c: bytes(c)
        bpp = 3
    else:
        table = [(0, 0, 0)] * 256
        table[7], table[9] = top, bottom
        colours = b''.join(bytes(c) + b'\0' for c in table)
        bpp = 1
    row = (w * bpp + 3) // 4 * 4
    data = bytearray()
    for y in range(h):                      # rows are stored bottom-up
        upper = (h - 1 - y) < h // 2
        c = top if upper else bottom
        px = bytes(c) if bits == 24 else bytes([7 if upper else 9])
        line = px * w
        data += line + b'\0' * (row - len(line))
    offset = 54 + len(colours)
    head = struct.pack('<2sIHHI', b'BM', offset + len(data), 0, 0, offset)
    info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, bits, 0, len(data), 2835, 2835,
                       0 if bits == 24 else 256, 0)
    open(path, 'wb').write(head + info + colours + data)
# colours in blue, green, red order
bmp(sys.argv[1] + '/Truecolour.bmp', 200, 100, 24, (0, 0, 255), (255, 0, 0))
bmp(sys.argv[1] + '/palette.bmp', 160, 120, 8, (0, 255, 0), (0, 255, 255))
PY

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

pixel() {  # x y -> "r,g,b"
    convert "$WORK/shot.png" -crop "1x1+$1+$2" -depth 8 txt:- |
        sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p' | head -1
}

check_window() {  # file title width height top-colour bottom-colour [extra args]
    local file=$1 title=$2 width=$3 height=$4 top=$5 bottom=$6
    shift 6
    "$PROGRAM" "$@" "$WORK/$file" >"$WORK/app.log" 2>&1 &
    APP_PID=$!
    local id=""
    for _ in $(seq 100); do
        id=$(xwininfo -root -tree 2>/dev/null | grep -F "\"$title\"" | awk '{print $1}' | head -1)
        [ -n "$id" ] && break
        sleep 0.1
    done
    if [ -z "$id" ]; then
        fail "no window titled '$title' for $file"
        xwininfo -root -tree | grep -i vuzad
        kill "$APP_PID" 2>/dev/null; wait "$APP_PID" 2>/dev/null; APP_PID=""
        return
    fi
    sleep 0.5
    xprop -id "$id" WM_NAME | grep -qF "\"$title\"" || fail "WM_NAME of $file is not '$title'"
    local x y w h
    x=$(xwininfo -id "$id" | awk '/Absolute upper-left X/ {print $4}')
    y=$(xwininfo -id "$id" | awk '/Absolute upper-left Y/ {print $4}')
    w=$(xwininfo -id "$id" | awk '/Width:/ {print $2}')
    h=$(xwininfo -id "$id" | awk '/Height:/ {print $2}')
    [ "$w" = "$width" ] || fail "$file: window width $w, expected $width (the image's)"
    import -window root "$WORK/shot.png"
    # The image fills the client area below the menu bar: its last row is the window's last.
    local imageTop=$((y + h - height))
    local got
    got=$(pixel $((x + 20)) $((imageTop + 5)))
    [ "$got" = "$top" ] || fail "$file: top of the image is $got, expected $top"
    got=$(pixel $((x + width - 3)) $((y + h - 3)))
    [ "$got" = "$bottom" ] || fail "$file: bottom of the image is $got, expected $bottom"
    kill "$APP_PID" 2>/dev/null; wait "$APP_PID" 2>/dev/null; APP_PID=""
}

export VUZAD_AZI_HOME="$WORK/home"
mkdir -p "$VUZAD_AZI_HOME"
# The title gives the picture's place in its folder (palette.bmp comes first; by the second
# start the screenshot has joined them).
check_window Truecolour.bmp "truecolour.bmp [2 of 2] (200x100x16.7 million) - Vuzad Azi 1.2" 200 100 "255,0,0" "0,0,255"
[ -f "$VUZAD_AZI_HOME/rarovu.ini" ] || fail "no settings file written at start-up"

# A palette display with options fit for it: no start-up question, the image comes up. The
# toolbar parks on the right, where it does not cover a window at the screen's left edge.
export VUZAD_AZI_HOME="$WORK/palette-home"
mkdir -p "$VUZAD_AZI_HOME"
printf '[Vuzad Azi for Windows]\nAuthor=Vuzad Azi developers\nCopyright=Vuzad Azi\nVersion=1.2\n\n[Options]\nNeedQuantizeRead=1\nUseSysPalette=0\nTBarRight=1\n' \
    >"$VUZAD_AZI_HOME/rarovu.ini"
check_window palette.bmp "palette.bmp [1 of 3] (160x120x256) - Vuzad Azi 1.2" 160 120 "0,255,0" "255,255,0" --display palette

if [ "$failures" -ne 0 ]; then
    cat "$WORK/app.log"
    exit 1
fi
echo "PASS"
