#!/bin/bash
# Runs a desktop test program on the xcb platform under an X server of its own (1024 x 768).
set -u
PROGRAM=${1:?usage: under_xvfb.sh TEST_PROGRAM}
for tool in Xvfb xwininfo xclip display; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
WORK=$(mktemp -d)
XVFB_PID=""
cleanup() {
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT
N=121
while [ -e /tmp/.X$N-lock ] || [ -e /tmp/.X11-unix/X$N ]; do N=$((N + 1)); done
Xvfb :$N -screen 0 1024x768x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
export DISPLAY=:$N
for _ in $(seq 50); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.1; done
export QT_QPA_PLATFORM=xcb
export VUZAD_AZI_HOME="$WORK/home"
mkdir -p "$VUZAD_AZI_HOME"
"$PROGRAM"
