#!/bin/bash
# The README documents every --apply operation that --help lists (from the program's own
# table). $1 is the program.
set -u
prog="$1"
readme="$(dirname "$0")/../../README.md"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

help=$("$prog" --help) || fail "--help failed"
names=$(printf '%s\n' "$help" | sed -n '/^--apply OPERATION/,$p' | sed -n 's/^  \([a-z-]*\).*/\1/p')
[ "$(printf '%s\n' "$names" | wc -l)" -ge 20 ] || fail "--help lists too few operations: $names"
for name in $names; do
    grep -q "^| \`$name[=\`]\|, \`$name\`" "$readme" || fail "the README does not document $name"
done
exit $((failures > 0))
