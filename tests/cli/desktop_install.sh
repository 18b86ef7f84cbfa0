#!/bin/bash
# cmake --install into a temporary prefix puts the program, the menu entry, the icons and
# the help pages in their XDG places, and the entry passes desktop-file-validate.
set -u
PROGRAM=${1:?usage: desktop_install.sh PROGRAM}
BUILD=$(dirname "$PROGRAM")
command -v desktop-file-validate >/dev/null || { echo "SKIP: desktop-file-validate is not installed"; exit 77; }
PREFIX=$(mktemp -d)
trap 'rm -rf "$PREFIX"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$BUILD" --prefix "$PREFIX" >"$PREFIX/install.log" 2>&1 || { cat "$PREFIX/install.log"; fail "install"; }

[ -x "$PREFIX/bin/vuzad-azi" ] || fail "no program in bin"
ENTRY="$PREFIX/share/applications/vuzad-azi.desktop"
[ -f "$ENTRY" ] || fail "no desktop entry"
desktop-file-validate "$ENTRY" || fail "desktop-file-validate"
grep -q '^Exec=vuzad-azi %F$' "$ENTRY" || fail "Exec line"
for mime in image/jpeg image/bmp image/gif image/x-tga image/png image/webp image/tiff image/heic image/heif image/avif image/jxl; do
    grep '^MimeType=' "$ENTRY" | tr ';=' '\n\n' | grep -qx "$mime" || fail "MIME type $mime missing"
done
icon=$(sed -n 's/^Icon=//p' "$ENTRY")
[ -f "$PREFIX/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no SVG icon"
for size in 16 32 48 256; do
    png="$PREFIX/share/icons/hicolor/${size}x${size}/apps/$icon.png"
    [ -f "$png" ] || fail "no ${size}px icon"
    # The PNG header says how big the picture is: it must be the size of its folder.
    w=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $3*256+$4, $7*256+$8}')
    [ "$w" = "$size $size" ] || fail "icon of ${size}px is $w"
done
for page in contents 76 66 68 9; do
    [ -s "$PREFIX/share/vuzad-azi/help/$page.html" ] || fail "help page $page"
done
# The installed program is the built one and runs from its new place.
"$PREFIX/bin/vuzad-azi" --info /dev/null >/dev/null 2>&1; [ $? -ne 127 ] || fail "installed program does not run"
# A build with the desktop installs its window module where the installed program finds it.
if [ -f "$(dirname "$PROGRAM")/vuzad-azi-desktop.so" ]; then
    [ -f "$PREFIX/lib/vuzad-azi/vuzad-azi-desktop.so" ] || fail "no desktop module in lib/vuzad-azi"
    VUZAD_AZI_HOME="$PREFIX" QT_QPA_PLATFORM=offscreen timeout 3 "$PREFIX/bin/vuzad-azi" >"$PREFIX/run.log" 2>&1
    ! grep -q "desktop" "$PREFIX/run.log" || fail "installed desktop does not start: $(cat "$PREFIX/run.log")"
fi
echo PASS
