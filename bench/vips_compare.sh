#!/usr/bin/env bash
# The exact 5 x 5 convolution ("Smooth +") and a nearest-neighbour resize to half, ours beside
# libvips with one thread and no SIMD (VIPS_NOVECTOR=1 VIPS_CONCURRENCY=1) and libvips as it
# comes, on a 4000 x 3000 true-colour picture. Each side's plain copy of the same file is
# subtracted from the filter, so its figures are the operation alone, in ms per megapixel (best of 5).
# Needs: apt-get install libvips-tools bc
set -euo pipefail
prog=${1:-build/vuzad-azi}
sample=$(dirname "$prog")/vuzad-sample
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export VUZAD_AZI_HOME=$dir/home
"$sample" "$dir/in.bmp" 4000 3000
"$prog" --defaults --convert "$dir/in.bmp" "$dir/in.tga" >/dev/null
vips copy "$dir/in.bmp" "$dir/in.v" 2>/dev/null || vips magickload "$dir/in.bmp" "$dir/in.v"
cat > "$dir/smooth.mat" <<'MAT'
5 5 100 0
1 1 1 1 1
1 5 5 5 1
1 5 44 5 1
1 5 5 5 1
1 1 1 1 1
MAT

best() {
    local best=999999 t0 t1 ms
    for _ in 1 2 3 4 5; do
        t0=$(date +%s%N); "$@" >/dev/null 2>&1; t1=$(date +%s%N)
        ms=$(( (t1 - t0) / 1000000 )); (( ms < best )) && best=$ms
    done
    echo "$best"
}
rate() { echo "scale=2; ($1 - $2) / 12" | bc; }

ours_copy=$(best "$prog" --defaults --convert "$dir/in.bmp" "$dir/o.bmp")
ours_filter=$(best "$prog" --defaults --convert "$dir/in.bmp" "$dir/o.bmp" --apply "filter=Smooth +")
ours_resize=$(best "$prog" --defaults --convert "$dir/in.bmp" "$dir/o.bmp" --apply resize=2000x1500)
vips_copy=$(VIPS_CONCURRENCY=1 best vips copy "$dir/in.v" "$dir/o.v")
vips_conv1=$(VIPS_NOVECTOR=1 VIPS_CONCURRENCY=1 best vips conv "$dir/in.v" "$dir/o.v" "$dir/smooth.mat" --precision integer)
vips_conv=$(best vips conv "$dir/in.v" "$dir/o.v" "$dir/smooth.mat" --precision integer)
vips_resize=$(VIPS_CONCURRENCY=1 best vips resize "$dir/in.v" "$dir/o.v" 0.5 --kernel nearest)

echo "exact 5x5 filter:  ours $(rate "$ours_filter" "$ours_copy") ms/MP;" \
     "vips 1 thread, no SIMD $(rate "$vips_conv1" "$vips_copy"); vips default $(rate "$vips_conv" "$vips_copy")"
# A resize writes a quarter of the bytes, so its whole command is shown instead of a difference.
echo "nearest resize 1/2, whole command: ours ${ours_resize} ms (plain convert ${ours_copy} ms);" \
     "vips 1 thread ${vips_resize} ms (plain copy ${vips_copy} ms)"
