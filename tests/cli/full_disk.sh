#!/usr/bin/env bash
# Every writer on a full disk: the file-size limit (SIGXFSZ ignored) makes write() fail with
# EFBIG as a full device would. A small picture fails at the final flush, a large one inside
# the writer; either way the user is told which file, the file already there keeps its bytes
# and no temporary file is left beside it.
set -u
bin=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export VUZAD_AZI_HOME=$dir/home
fail=0
check() {  # check WHAT EXPECTED ACTUAL
  if [ "$2" != "$3" ]; then echo "FAIL: $1: expected [$2], got [$3]"; fail=1; fi
}

# Noise, so that no writer's compression brings it under the limit.
python3 - "$dir" <<'PY'
import random, struct, sys
rng = random.Random(23)
for name, w, h in (("small", 40, 40), ("large", 300, 300)):
    stride = (w * 3 + 3) & ~3
    pixels = b"".join(bytes(rng.randrange(256) for _ in range(w * 3)) + bytes(stride - w * 3) for _ in range(h))
    head = b"BM" + struct.pack("<IHHI", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    open(f"{sys.argv[1]}/{name}.bmp", "wb").write(head + info + pixels)
PY

limit_kib=1  # above the largest output's header, below the smallest picture
# type | extension | what the writer says
while IFS='|' read -r type ext said; do
  for size in small large; do
    out=$dir/$size-$type.$ext
    printf 'old' > "$out"
    said_here=${said//OUT/$out}
    msg=$( (trap '' XFSZ; ulimit -f $limit_kib; exec "$bin" --defaults --convert "$dir/$size.bmp" "$out" --type "$type") 2>&1)
    st=$?
    check "$type $size: status" 1 $st
    check "$type $size: message" "vuzad-azi: $said_here" "$msg"
    check "$type $size: the old file" old "$(cat "$out")"
    left=$(find "$dir" -name ".*" -newer "$dir/large.bmp" | wc -l)
    check "$type $size: temporary files left" 0 "$left"
  done
done <<'TABLE'
bmp|bmp|Error writing: OUT: File too large
os2|bmp|Error writing: OUT: File too large
gif|gif|Output file write error: OUT: File too large
jpeg|jpg|Output file write error: OUT: File too large
tga|tga|Error writing: OUT: File too large
png|png|Error writing: OUT: File too large
webp|webp|Error writing: OUT: File too large
TABLE

[ $fail -eq 0 ] && echo "full_disk: ok"
exit $fail
