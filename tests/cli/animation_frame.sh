#!/bin/bash
# --frame N converts one frame of an animated GIF or WebP as the window shows it (here
# against ImageMagick's coalesced frames); without it the picture read is the first image,
# as ever. A frame past the last, or --frame on a still picture, is a usage error.
set -eu
bin="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
command -v convert > /dev/null || { echo "animation_frame: ImageMagick missing, skipped"; exit 0; }

convert -seed 3 -size 30x20 plasma:fractal -dispose background -delay 5 \
  \( -size 12x8 xc:lime -repage +4+6 \) \( -size 8x8 xc:blue -repage +20+2 \) -loop 0 "$dir/a.gif"
convert "$dir/a.gif" -coalesce -background white -alpha remove -alpha off "$dir/im-%d.ppm"
for n in 1 2 3; do
  "$bin" --defaults --convert "$dir/a.gif" "$dir/f$n.bmp" --frame $n
  convert "$dir/f$n.bmp" "$dir/f$n.ppm"
  cmp "$dir/f$n.ppm" "$dir/im-$((n - 1)).ppm"
done

# The same frames through gif2webp's animated WebP.
if command -v gif2webp > /dev/null; then
  gif2webp -quiet "$dir/a.gif" -o "$dir/a.webp"
  "$bin" --defaults --convert "$dir/a.webp" "$dir/w3.bmp" --frame 3
  convert "$dir/w3.bmp" "$dir/w3.ppm"
  cmp "$dir/w3.ppm" "$dir/im-2.ppm"
fi

# Out of range, not a number, not animated: status 2 and the reason.
set +e
"$bin" --defaults --convert "$dir/a.gif" "$dir/x.bmp" --frame 4 2> "$dir/err"; status=$?
set -e
[ "$status" -eq 2 ]
grep -q -- "--frame 4: .*a.gif has 3 frames" "$dir/err"
[ ! -e "$dir/x.bmp" ]
set +e
"$bin" --defaults --convert "$dir/a.gif" "$dir/x.bmp" --frame 0 2> "$dir/err"; status=$?
set -e
[ "$status" -eq 2 ]
grep -q -- "--frame needs a frame number from 1" "$dir/err"
set +e
"$bin" --defaults --convert "$dir/f1.bmp" "$dir/x.bmp" --frame 2 2> "$dir/err"; status=$?
set -e
[ "$status" -eq 2 ]
grep -q "is not an animated picture" "$dir/err"
echo "animation_frame: ok"
