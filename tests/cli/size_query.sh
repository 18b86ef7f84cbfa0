#!/bin/bash
# The size query from other processes: the running program answers "W H" of its image;
# garbage, silent and flooding clients neither block it nor keep it from answering; with
# no program running the query prints "0 0" and exits with 1.
set -u
PROGRAM=${1:?usage: size_query.sh PROGRAM}
command -v python3 >/dev/null || { echo "SKIP: python3 is not installed"; exit 77; }
WORK=$(mktemp -d)
chmod 700 "$WORK"
APP_PID=""
cleanup() {
    [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

export XDG_RUNTIME_DIR="$WORK/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export VUZAD_AZI_HOME="$WORK/home"
mkdir "$VUZAD_AZI_HOME"
export QT_QPA_PLATFORM=offscreen

out=$("$PROGRAM" --query-size); status=$?
[ "$out" = "0 0" ] && [ $status -eq 1 ] || fail "no program: '$out' status $status"

python3 - "$WORK/pic.bmp" <<'PY'
import struct, sys
w, h = 37, 21
row = (w * 3 + 3) // 4 * 4
data = (b'\x10\x80\xf0' * w + b'\0' * (row - w * 3)) * h
head = b'BM' + struct.pack('<IHHI', 54 + len(data), 0, 0, 54)
info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
open(sys.argv[1], 'wb').write(head + info + data)
PY
"$PROGRAM" "$WORK/pic.bmp" >"$WORK/app.log" 2>&1 &
APP_PID=$!
for _ in $(seq 100); do
    out=$("$PROGRAM" --query-size 2>/dev/null) && [ "$out" = "37 21" ] && break
    if ! kill -0 "$APP_PID" 2>/dev/null; then
        APP_PID=""
        grep -q "built without the desktop" "$WORK/app.log" && { echo "SKIP: built without the desktop"; exit 77; }
        fail "the program ended: $(cat "$WORK/app.log")"
    fi
    sleep 0.1
done
[ "$out" = "37 21" ] || fail "running program answered '$out'"
SOCKET="$XDG_RUNTIME_DIR/vuzad-azi.size"
[ -S "$SOCKET" ] || fail "no socket at $SOCKET"

# Bad clients: garbage, a silent one held open, and a flood of connections. Each must be
# answered or dropped quickly, and a real query in the middle of them still gets its answer.
python3 - "$SOCKET" "$PROGRAM" <<'PY' || exit 1
import os, socket, subprocess, sys, time
path, program = sys.argv[1], sys.argv[2]
def client():
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    s.settimeout(3)
    s.connect(path)
    return s
def closed_within(s, seconds):
    start = time.monotonic()
    try:
        while s.recv(64):
            pass
    except socket.timeout:
        return None
    return time.monotonic() - start

g = client(); g.sendall(b'\x00\xffGARBAGE\n' * 4)
t = closed_within(g, 3)
assert t is not None and t < 0.5, f"garbage kept open {t}"
garbage_ms = t * 1000
silent = client()
t = closed_within(silent, 3)
assert t is not None and t < 1.0, f"silence kept open {t}"
silence_ms = t * 1000
flood = []
for _ in range(200):
    try:
        flood.append(client())
    except OSError:
        pass
start = time.monotonic()
answer = subprocess.run([program, '--query-size'], capture_output=True, text=True, timeout=10)
took = time.monotonic() - start
assert answer.stdout.strip() == '37 21', f"during the flood: {answer.stdout!r} {answer.returncode}"
for s in flood:
    s.close()
# A half request answered after it is completed, byte by byte.
h = client()
for b in b'SIZE\n':
    h.sendall(bytes([b])); time.sleep(0.002)
assert h.recv(64) == b'37 21\n'
print(f"garbage dropped after {garbage_ms:.1f} ms, silence after {silence_ms:.1f} ms; "
      f"query during a flood of {len(flood)} connections took {took*1000:.0f} ms")
PY

# Only the user: another user cannot connect (run as root: a child that becomes nobody).
if [ "$(id -u)" = 0 ]; then
    python3 - "$SOCKET" <<'PY' || fail "another user reached the socket"
import os, socket, sys
pid = os.fork()
if pid == 0:
    os.setgid(65534); os.setuid(65534)
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    try:
        s.connect(sys.argv[1]); s.sendall(b'SIZE\n')
        os._exit(1 if s.recv(64) else 0)
    except OSError:
        os._exit(0)
_, status = os.waitpid(pid, 0)
sys.exit(os.WEXITSTATUS(status))
PY
fi
# The socket itself is not open to others either.
perm=$(stat -c %a "$SOCKET")
[ $((0$perm & 077)) -eq 0 ] || fail "socket mode $perm"

kill "$APP_PID"; wait "$APP_PID" 2>/dev/null; APP_PID=""
out=$("$PROGRAM" --query-size); status=$?
[ "$out" = "0 0" ] && [ $status -eq 1 ] || fail "after exit: '$out' status $status"
echo "PASS"
