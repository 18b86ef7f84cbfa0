#!/bin/bash
# Converts a colour-mapped Targa file to GIF and back: the program's own Targa writer must
# give back the very bytes it started from. Then a true-colour Targa goes to GIF and back.
set -eu
bin="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# 3 x 2, colour-mapped, two 24-bit map entries, top row first, as the writer lays it out.
printf '\x00\x01\x01\x00\x00\x02\x00\x18\x00\x00\x00\x00\x03\x00\x02\x00\x08\x20' > "$dir/a.tga"
printf '\x10\x20\x30\x40\x50\x60\x00\x01\x00\x01\x01\x00' >> "$dir/a.tga"

"$bin" --defaults --convert "$dir/a.tga" "$dir/b.gif"
head -c 6 "$dir/b.gif" | grep -q GIF87a
"$bin" --defaults --convert "$dir/b.gif" "$dir/c.tga"
cmp "$dir/a.tga" "$dir/c.tga"

# 2 x 1 true colour: through a 256-colour GIF it comes back as a colour-mapped Targa.
printf '\x00\x00\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x01\x00\x18\x20\xff\x00\x00\x00\x00\xff' > "$dir/t.tga"
"$bin" --defaults --convert "$dir/t.tga" "$dir/t.gif"
"$bin" --defaults --convert "$dir/t.gif" "$dir/u.tga"
[ "$(head -c 3 "$dir/u.tga" | od -An -tx1 | tr -d ' ')" = "000101" ]

# A damaged file is refused with its message and status 1.
head -c 32 "$dir/b.gif" > "$dir/cut.gif"
if "$bin" --defaults --convert "$dir/cut.gif" "$dir/x.tga" 2> "$dir/err"; then exit 1; fi
grep -q "Premature EOF in GIF file" "$dir/err"
echo "gif_targa_convert: ok"
