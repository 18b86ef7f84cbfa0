#!/usr/bin/env bash
# "--" ends the options, so a file whose name starts with "--" can be named; a picture wider
# than the limit is refused by name and --info tells its true size.
set -u
bin=$1
sample=$(dirname "$bin")/vuzad-sample
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export VUZAD_AZI_HOME=$dir/home
fail=0
check() {  # check WHAT EXPECTED ACTUAL
  if [ "$2" != "$3" ]; then echo "FAIL: $1: expected [$2], got [$3]"; fail=1; fi
}
cd "$dir"
"$sample" --odd.bmp 5 3 2>/dev/null || "$sample" ./--odd.bmp 5 3 || { echo "cannot make sample"; exit 1; }

check "--info after --" "--odd.bmp: Windows BMP 5x3" "$("$bin" --info -- --odd.bmp 2>&1)"
"$bin" --info -- --odd.bmp >/dev/null 2>&1; check "--info after -- status" 0 $?
"$bin" --convert -- --odd.bmp --copy.bmp; check "--convert after -- status" 0 $?
cmp -s -- --odd.bmp --copy.bmp; check "--convert after -- output" 0 $?
# Before "--" an unknown option is still a usage error; after it, a command's name is a name.
"$bin" --info --odd.bmp >/dev/null 2>&1; check "unknown option" 2 $?
msg=$("$bin" --info -- --convert 2>&1); check "a command's name after --" 1 $?
check "a command's name after -- is a file" "--convert: cannot open" "$msg"

# 40000 x 1 pixels, 24 bits: the headers, then 120000 bytes of rows.
python3 - "$dir/wide.bmp" <<'PY'
import struct, sys
rows = 120000
header = struct.pack('<2sIHHI', b'BM', 54 + rows, 0, 0, 54)
info = struct.pack('<IiiHHIIiiII', 40, 40000, 1, 1, 24, 0, rows, 0, 0, 0, 0)
open(sys.argv[1], 'wb').write(header + info + bytes(rows))
PY
check "--info of a 40000-wide picture" "$dir/wide.bmp: Windows BMP 40000x1" "$("$bin" --info "$dir/wide.bmp")"
msg=$("$bin" --convert "$dir/wide.bmp" "$dir/out.bmp" 2>&1); st=$?
check "convert of a 40000-wide picture: status" 1 $st
check "convert of a 40000-wide picture: message" "vuzad-azi: $dir/wide.bmp is too large: at most 32767 pixels a side" "$msg"

[ $fail -eq 0 ] && echo "options_end: ok"
exit $fail
