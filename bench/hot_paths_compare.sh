#!/usr/bin/env bash
# The single-core hot paths in one run, whole commands side by side with their peers on a
# 4000 x 3000 photograph, each as the ratio of our median time to the peer's with its goal:
#   bmp     BMP -> BMP                          against cp of the same file         (goal 1.5)
#   tga     Targa -> BMP                        against cp of the Targa file        (goal 1.5)
#   jpeg    JPEG -> BMP                         against djpeg -bmp                  (goal 0.7)
#   dither  JPEG -> 256-colour BMP, dithered    against djpeg -colors 256 -bmp      (goal 0.75)
#   gif     GIF -> BMP                          against gif2rgb                     (goal 0.6)
#   png     BMP -> PNG (level 6, every filter) against vips pngsave at those, one thread (goal 0.9,
#           and the file at most 2 % larger than vips's)
# usage: bench/hot_paths_compare.sh [build/vuzad-azi] [ROW...]   (RUNS=N, default 10; CORES=LIST
#        pins both sides to those cores with taskset, e.g. CORES=3)
# Needs: hyperfine libjpeg-turbo-progs giflib-tools libvips-tools (scripts/setup.sh --bench).
set -euo pipefail
bin=$(realpath "${1:-build/vuzad-azi}")
shift || true
rows=("${@:-bmp tga jpeg dither gif png}")
rows=(${rows[*]})
runs=${RUNS:-10}
for tool in hyperfine djpeg gif2rgb vips; do
    command -v "$tool" >/dev/null || { echo "hot_paths_compare: $tool is missing" >&2; exit 1; }
done
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export VUZAD_AZI_HOME=$dir/home VIPS_CONCURRENCY=1
mkdir -p "$VUZAD_AZI_HOME"
pin=()
[ -n "${CORES:-}" ] && pin=(taskset -c "$CORES")

# The photograph: a corpus picture enlarged, else the program's own sample picture.
photo=$(ls /work/shared/corpus/photo/kodak/*.png /work/pics/photo/kodak/*.png 2>/dev/null | head -1 || true)
if [ -n "$photo" ]; then
    vips resize "$photo" "$dir/big.v" "$(awk "BEGIN{print 4000/$(vipsheader -f width "$photo")}")" \
        --vscale "$(awk "BEGIN{print 3000/$(vipsheader -f height "$photo")}")"
    vips copy "$dir/big.v" "$dir/big.jpg[Q=90]"
else
    "$(dirname "$bin")/vuzad-sample" "$dir/sample.bmp" 4000 3000
    "$bin" --defaults --convert "$dir/sample.bmp" "$dir/big.jpg" >/dev/null
fi
ours="$bin --defaults"
$ours --convert "$dir/big.jpg" "$dir/big.bmp" >/dev/null
$ours --convert "$dir/big.bmp" "$dir/big.tga" >/dev/null
$ours --convert "$dir/big.bmp" "$dir/big.gif" >/dev/null 2>&1
vips copy "$dir/big.bmp" "$dir/in.v" 2>/dev/null || vips magickload "$dir/big.bmp" "$dir/in.v"
echo "picture: 4000 x 3000 from $(basename "${photo:-the sample}"); ${runs} runs a side${CORES:+, on cores $CORES}"
printf '%-8s %10s %10s %7s %6s\n' row "ours ms" "peer ms" ratio goal

# ratio ROW GOAL OURS PEER: medians of both commands and their ratio.
ratio() {
    local row=$1 goal=$2
    hyperfine -N -w 2 -r "$runs" --export-json "$dir/$row.json" \
        "${pin[*]} $3" "${pin[*]} $4" >/dev/null 2>&1
    /usr/bin/python3 - "$dir/$row.json" "$row" "$goal" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))["results"]
ours, peer = (x["median"] * 1000 for x in r)
print("%-8s %10.1f %10.1f %7.2f %6s" % (sys.argv[2], ours, peer, ours / peer, sys.argv[3]))
PY
}

for row in "${rows[@]}"; do
    case $row in
    bmp) ratio bmp 1.5 "$ours --convert $dir/big.bmp $dir/o.bmp" "cp $dir/big.bmp $dir/c.bmp" ;;
    tga) ratio tga 1.5 "$ours --convert $dir/big.tga $dir/o.bmp" "cp $dir/big.tga $dir/c.tga" ;;
    jpeg) ratio jpeg 0.7 "$ours --convert $dir/big.jpg $dir/o.bmp" "djpeg -bmp -outfile $dir/d.bmp $dir/big.jpg" ;;
    dither) ratio dither 0.75 \
        "$ours --set NeedQuantizeRead=1 --set UseSysPalette=0 --set NColorsCreatePal=256 --set UseDithering=1 --convert $dir/big.jpg $dir/q.bmp" \
        "djpeg -colors 256 -bmp -outfile $dir/dq.bmp $dir/big.jpg" ;;
    gif) ratio gif 0.6 "$ours --convert $dir/big.gif $dir/o.bmp" "gif2rgb -1 -o $dir/g.rgb $dir/big.gif" ;;
    png)
        ratio png 0.9 "$ours --convert $dir/big.bmp $dir/o.png" \
            "vips pngsave $dir/in.v $dir/v.png --compression 6 --filter all"
        ours_size=$(stat -c %s "$dir/o.png"); vips_size=$(stat -c %s "$dir/v.png")
        awk "BEGIN{printf \"%-8s %10d %10d %7.3f %6s\n\", \"png size\", $ours_size, $vips_size, $ours_size / $vips_size, 1.02}" ;;
    *) echo "unknown row $row" >&2; exit 2 ;;
    esac
done
