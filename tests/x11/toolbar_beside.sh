#!/bin/bash
# The toolbar under a real X server: after the window is placed in the centre of the
# screen the toolbar stands at its right edge below the menu bar, drawn with the program's
# own pictures (compared with the screenshot); parked left it stands at the left edge; and
# while a long load runs it is the greyed button in the caption area.
set -u
PROGRAM=${1:?usage: toolbar_beside.sh PROGRAM}
SOURCE=$(cd "$(dirname "$0")/../.." && pwd)
for tool in Xvfb xwininfo import convert compare python3; do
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
# The server picks a free display itself and writes its number when it is ready.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
for _ in $(seq 100); do [ -s "$WORK/display" ] && break; sleep 0.05; done
export DISPLAY=:$(head -1 "$WORK/display")
unset QT_QPA_PLATFORM
for _ in $(seq 50); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.1; done
export XDG_RUNTIME_DIR="$WORK/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"

python3 - "$WORK" <<'PY'
import struct, sys
def bmp(path, w, h, bits):
    bpp_row = (w * bits + 31) // 32 * 4
    colours = b''.join(bytes((i * 16, 255 - i * 16, 128, 0)) for i in range(16)) if bits == 4 else b''
    data = (b'\x12' * bpp_row) * h if bits == 4 else (b'\x30\x90\xe0' * w + b'\0' * (bpp_row - 3 * w)) * h
    off = 54 + len(colours)
    head = struct.pack('<2sIHHI', b'BM', off + len(data), 0, 0, off)
    info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, bits, 0, len(data), 2835, 2835, 16 if bits == 4 else 0, 0)
    open(path, 'wb').write(head + info + colours + data)
bmp(sys.argv[1] + '/pic.bmp', 240, 160, 24)
bmp(sys.argv[1] + '/big.bmp', 9000, 6000, 4)
PY

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
geometry() {  # window id -> "x y w h"
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'
}
find_window() {  # pattern (a title or a size such as 54x365) -> id
    xwininfo -root -tree 2>/dev/null | grep -F -- "$1" | grep -v 'has no name.*1x1' | awk '{print $1}' | head -1
}
start() {  # TBarRight file [option line] -> waits for the main window
    printf '[Vuzad Azi for Windows]\nAuthor=Vuzad Azi developers\nCopyright=Vuzad Azi\nVersion=1.2\n\n[Options]\nPosMode=110\nTBarRight=%s\nTBarCaption=0\n%s\n' "$1" "${3:-}" \
        >"$VUZAD_AZI_HOME/rarovu.ini"
    "$PROGRAM" "$WORK/$2" >"$WORK/app.log" 2>&1 &
    APP_PID=$!
}
stop() { kill "$APP_PID" 2>/dev/null; wait "$APP_PID" 2>/dev/null; APP_PID=""; }
# Compares a 16 x 15 part of the screenshot with a picture of resources/toolbar.
same_picture() {  # x y number
    convert "$WORK/shot.png" -crop "16x15+$1+$2" +repage "$WORK/crop.png"
    [ "$(compare -metric AE "$WORK/crop.png" "$SOURCE/resources/toolbar/tb$3.png" null: 2>&1)" = "0" ]
}

export VUZAD_AZI_HOME="$WORK/home"
mkdir -p "$VUZAD_AZI_HOME"
for side in right left; do
    start $([ $side = right ] && echo 1 || echo 0) pic.bmp
    # The window is placed once the image is read; the toolbar follows it there.
    ok=""
    for _ in $(seq 100); do
        main=$(find_window '"pic.bmp [')  # its place in the folder, which the screenshots join
        bar=$(find_window '54x365')
        if [ -n "$main" ] && [ -n "$bar" ] && xwininfo -id "$bar" | grep -q IsViewable; then
            read -r mx my mw mh <<<"$(geometry "$main")"
            read -r tx ty tw th <<<"$(geometry "$bar")"
            if [ $side = right ]; then want=$((mx + mw)); else want=$((mx - 54)); fi
            [ "$mx" -gt 100 ] && [ "$tx" = "$want" ] && [ "$ty" -gt "$my" ] && [ "$ty" -lt $((my + 60)) ] && { ok=yes; break; }
        fi
        sleep 0.1
    done
    [ -n "$ok" ] || { fail "$side: toolbar at ${tx:-?},${ty:-?}, window at ${mx:-?},${my:-?} ${mw:-?} wide (centre placement)"; stop; continue; }
    # Button 0 (Open) and button 31 (Contents) show their own pictures; button 3 (Undo, no
    # image to undo) the disabled one. A busy machine may paint late: a few tries.
    for _ in $(seq 10); do
        sleep 0.3
        import -window root "$WORK/shot.png"
        open_ok="" contents_ok="" undo_ok=""
        same_picture $((tx + 3 + 3)) $((ty + 11 + 4)) 700 && open_ok=yes
        same_picture $((tx + 27 + 3)) $((ty + 11 + 22 * 15 + 4)) 731 && contents_ok=yes
        same_picture $((tx + 27 + 3)) $((ty + 11 + 22 + 4)) 733 && undo_ok=yes
        [ -n "$open_ok" ] && [ -n "$contents_ok" ] && [ -n "$undo_ok" ] && break
    done
    [ -n "$open_ok" ] || fail "$side: button 0 does not show picture 700"
    [ -n "$contents_ok" ] || fail "$side: button 31 does not show picture 731"
    [ -n "$undo_ok" ] || fail "$side: button 3 is not greyed"
    stop
done

# A long load: the toolbar collapses into the greyed caption button until it is done. The
# load lasts a fraction of a second, so a busy machine gets three tries to see it. The picture
# is shrunk to the screen on loading, so the window reads it itself: the first picture of a
# start-up is otherwise decoded while the window is made, and may be ready before it shows.
seen="" back=""
for attempt in 1 2 3; do
    start 1 big.bmp ResizeOnLoad=102
    for _ in $(seq 200); do
        small=$(find_window '24x23')
        if [ -n "$small" ]; then
            read -r cx cy cw ch <<<"$(geometry "$small")"
            import -window root "$WORK/shot.png"
            same_picture $((cx + 3)) $((cy + 4)) 733 && { seen=yes; break; }
        fi
        sleep 0.05
    done
    # Afterwards the full toolbar is back.
    back=""
    for _ in $(seq 300); do
        [ -n "$(find_window '54x365')" ] && xwininfo -id "$(find_window '54x365')" | grep -q IsViewable && { back=yes; break; }
        sleep 0.1
    done
    stop
    [ -n "$seen" ] && break
done
[ -n "$seen" ] || fail "the greyed caption button was not seen during the load"
[ -n "$back" ] || fail "the toolbar did not come back after the load"

if [ "$failures" -ne 0 ]; then
    cat "$WORK/app.log"
    exit 1
fi
echo PASS
