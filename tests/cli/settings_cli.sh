#!/bin/bash
# --dump-settings and --set: the settings of a headless run, which never writes the user's file.
set -u
prog="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VUZAD_AZI_HOME="$work/home"
unset VUZAD_AZI_DISPLAY
fail() { echo "FAIL: $*" >&2; exit 1; }

# No settings file: the defaults, four sections, and still no file afterwards.
"$prog" --dump-settings > "$work/defaults.ini" || fail "dump exits $?"
[ -e "$VUZAD_AZI_HOME" ] && fail "a headless run wrote the settings folder"
grep -c '^\[' "$work/defaults.ini" | grep -qx 4 || fail "not four sections"
head -1 "$work/defaults.ini" | grep -qx '\[Vuzad Azi for Windows\]' || fail "identification section not first"
grep -qx 'Version=1.2' "$work/defaults.ini" || fail "no version"
grep -qx 'JpegQuality=75' "$work/defaults.ini" || fail "default quality"
grep -qx 'Filter19Name=Identity' "$work/defaults.ini" || fail "default filter table"
[ "$(grep -c '^Filter' "$work/defaults.ini")" = 160 ] || fail "not 160 filter keys"

# A dump read back through --settings dumps the same bytes.
"$prog" --dump-settings --settings "$work/defaults.ini" | cmp -s - "$work/defaults.ini" || fail "round trip differs"

# --set changes integers and texts; the user's own file is read, never written.
mkdir -p "$VUZAD_AZI_HOME"
sed 's/^DlgX=60$/DlgX=-20/' "$work/defaults.ini" > "$VUZAD_AZI_HOME/rarovu.ini"
cp "$VUZAD_AZI_HOME/rarovu.ini" "$work/before.ini"
"$prog" --dump-settings --set JpegQuality=90 --set TmpPath=/var/tmp// --set normalfont=Sans \
    > "$work/set.ini" || fail "dump with --set exits $?"
grep -qx 'DlgX=-20' "$work/set.ini" || fail "user's file not read"
grep -qx 'JpegQuality=90' "$work/set.ini" || fail "--set of an integer"
grep -qx 'TmpPath=/var/tmp/' "$work/set.ini" || fail "--set TmpPath not normalised"
grep -qx 'NormalFont=Sans' "$work/set.ini" || fail "--set of a font"
cmp -s "$VUZAD_AZI_HOME/rarovu.ini" "$work/before.ini" || fail "the user's file changed"

# --defaults ignores the user's file; a foreign file gives the defaults and stays as it is.
"$prog" --dump-settings --defaults | cmp -s - "$work/defaults.ini" || fail "--defaults"
printf '[Vuzad Azi for Windows]\nAuthor=someone\n[Options]\nDlgX=1\n' > "$VUZAD_AZI_HOME/rarovu.ini"
"$prog" --dump-settings | cmp -s - "$work/defaults.ini" || fail "foreign file not ignored"
grep -qx 'Author=someone' "$VUZAD_AZI_HOME/rarovu.ini" || fail "foreign file replaced"

# Usage errors.
"$prog" --dump-settings --set NoSuchKey=1 > /dev/null 2> "$work/err"
[ $? = 2 ] || fail "unknown key does not exit 2"
grep -q 'NoSuchKey' "$work/err" || fail "unknown key not named"
"$prog" --dump-settings --set JpegQuality=abc > /dev/null 2>&1
[ $? = 2 ] || fail "bad value does not exit 2"
"$prog" --dump-settings --settings "$work/missing.ini" > /dev/null 2>&1
[ $? = 2 ] || fail "missing --settings file does not exit 2"
echo "settings_cli: ok"
