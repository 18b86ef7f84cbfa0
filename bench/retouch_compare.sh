#!/bin/bash
# End-to-end gamma on a 4000 x 3000 image: vuzad-azi --apply gamma against netpbm's pnmgamma,
# each reading and writing its own file format, in milliseconds per megapixel (best of 5).
# Usage: bench/retouch_compare.sh PATH-TO-vuzad-azi
set -eu
prog="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
ppmpat -gingham3 -color=rgb:40/80/c0,rgb:c0/60/20,rgb:10/e0/50 4000 3000 > "$dir/in.ppm"
ppmtobmp "$dir/in.ppm" > "$dir/in.bmp" 2>/dev/null

best() {  # command...
    local best=999999 t0 t1 ms
    for _ in 1 2 3 4 5; do
        t0=$(date +%s%N)
        "$@" >/dev/null 2>&1
        t1=$(date +%s%N)
        ms=$(( (t1 - t0) / 1000000 ))
        (( ms < best )) && best=$ms
    done
    echo "$best"
}

ours=$(best "$prog" --convert "$dir/in.bmp" "$dir/out.bmp" --defaults --screen 32767x32767 --apply gamma=50,50,50)
# Gamma 1.5 as the slider value 50 gives it; pnmgamma writes to standard output.
theirs=$(best sh -c "pnmgamma 1.5 '$dir/in.ppm' > '$dir/out.ppm'")
copy=$(best "$prog" --convert "$dir/in.bmp" "$dir/copy.bmp" --defaults --screen 32767x32767)
mp=12
printf 'vuzad-azi --apply gamma  %6.2f ms/MP (load+gamma+save, %d ms)\n' "$(echo "$ours / $mp" | bc -l)" "$ours"
printf 'vuzad-azi convert only   %6.2f ms/MP (%d ms)\n' "$(echo "$copy / $mp" | bc -l)" "$copy"
printf 'pnmgamma 1.5             %6.2f ms/MP (%d ms)\n' "$(echo "$theirs / $mp" | bc -l)" "$theirs"
