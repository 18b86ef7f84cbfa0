#!/usr/bin/env bash
# Whole-command comparison on the 4000 x 3000 files that gif_targa_bench writes to /tmp (run
# it first): our GIF and Targa conversions beside giflib's gif2rgb (decoding, and encoding
# with -s), gifsicle and ImageMagick, on the same files.
# Needs: apt-get install hyperfine giflib-tools gifsicle imagemagick
set -euo pipefail
bin=${1:-build/vuzad-azi}
gif=/tmp/vuzad-bench.gif
tga=/tmp/vuzad-bench-24.tga
[ -e "$gif" ] && [ -e "$tga" ] || { echo "run gif_targa_bench first"; exit 1; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export VUZAD_AZI_HOME=$dir/home
gif2rgb -1 -o "$dir/rgb" "$gif"   # one interleaved RGB file for the encoders
magick=/usr/bin/convert
hyperfine -w 1 -r 5 -N \
  "cp $tga $dir/copy.tga" \
  "$bin --defaults --convert $gif $dir/a.tga" \
  "gif2rgb -1 -o $dir/b.rgb $gif" \
  "$magick $gif $dir/c.rgb" \
  "$bin --defaults --convert $tga $dir/d.bmp" \
  "$magick $tga $dir/e.bmp" \
  "$bin --defaults --convert $dir/a.tga $dir/f.gif" \
  "gif2rgb -s 4000 3000 -c 8 -1 -o $dir/g.gif $dir/rgb" \
  "gifsicle -O0 $gif -o $dir/h.gif" \
  "$magick $gif $dir/i.gif" 2>&1 | grep -E 'Benchmark|Time'
