#!/usr/bin/env bash
# Whole-command comparison on a 4000 x 3000 24-bit bitmap: our --convert BMP -> BMP beside a
# plain cp and netpbm's bmptopnm reading the same file (apt-get install netpbm hyperfine).
set -euo pipefail
bin=${1:-build/vuzad-azi}
sample=$(dirname "$bin")/vuzad-sample
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$sample" "$dir/big.bmp" 4000 3000
export VUZAD_AZI_HOME=$dir/home
hyperfine -w 2 -r 10 -N \
  "cp $dir/big.bmp $dir/copy.bmp" \
  "$bin --defaults --convert $dir/big.bmp $dir/out.bmp" \
  "bmptopnm $dir/big.bmp" \
  "$bin --info $dir/big.bmp" 2>&1 | grep -E 'Benchmark|Time'
