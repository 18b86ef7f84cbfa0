#!/usr/bin/env bash
# Batch runs on N workers, on 100 photographs of 4000 x 3000 (JPEG, quality 90) made from the
# corpus's photographs scaled up: --batch-convert jpeg (quality 75, optimised tables) with
# --jobs N beside GNU parallel -j N over djpeg | cjpeg with those settings and ImageMagick's
# mogrify, both limited to N threads and as N processes under parallel -X. Prints the best
# wall time of RUNS runs, the peak memory (of the largest process, for parallel's runs) and
# the speed-up of each N over one worker.
# Usage: bench/batch_jobs_compare.sh [build/vuzad-azi] [CORPUS-PHOTO-FOLDER]
# Needs libvips-tools, libjpeg-turbo-progs, parallel and imagemagick.
set -euo pipefail
bin=$(realpath "${1:-build/vuzad-azi}")
photos=${2:-/work/pics/photo/kodak}
runs=${RUNS:-3}
count=${COUNT:-100}
cores=$(nproc)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export VUZAD_AZI_HOME=$dir/home QT_QPA_PLATFORM=offscreen HOME=$dir/home
mkdir -p "$VUZAD_AZI_HOME/.parallel" "$dir/src" "$dir/out" && touch "$HOME/.parallel/will-cite"

# Eight different photographs, each scaled to 4000 x 3000 and saved at quality 90.
mapfile -t sources < <(find "$photos" -maxdepth 1 -type f -name '*.png' | sort | head -8)
[ ${#sources[@]} -gt 0 ] || { echo "no photographs in $photos"; exit 1; }
i=0
for s in "${sources[@]}"; do
    w=$(vipsheader -f width "$s"); h=$(vipsheader -f height "$s")
    vips resize "$s" "$dir/v$i.jpg[Q=90]" "$(awk "BEGIN{print 4000/$w}")" --vscale "$(awk "BEGIN{print 3000/$h}")"
    i=$((i + 1))
done
for n in $(seq -w 1 "$count"); do cp "$dir/v$((10#$n % i)).jpg" "$dir/src/p$n.jpg"; done
files=("$dir"/src/p*.jpg)
echo "$count photographs of $(vipsheader -f width "${files[0]}") x $(vipsheader -f height "${files[0]}"), $cores cores here"

# best_of LABEL COMMAND...: prints the best wall time and the largest peak resident size and
# leaves the best time in $best.
best_of() {
    local label=$1; shift
    local peak=0 t m
    best=""
    for _ in $(seq "$runs"); do
        rm -f "$dir"/out/*
        /usr/bin/time -f '%e %M' -o "$dir/time" "$@" >/dev/null 2>"$dir/err" || { cat "$dir/err"; return 1; }
        read -r t m <"$dir/time"
        if [ -z "$best" ] || awk "BEGIN{exit !($t < $best)}"; then best=$t; fi
        [ "$m" -gt "$peak" ] && peak=$m
    done
    printf '%-36s %7.2f s %9d KiB' "$label" "$best" "$peak"
}

one=""
for jobs in 1 2 4 8 ${EXTRA_JOBS:-}; do
    [ "$jobs" -le "$cores" ] || { echo "N=$jobs: skipped, $cores cores"; continue; }
    echo "N=$jobs:"
    best_of "  vuzad-azi --batch-convert --jobs $jobs" "$bin" --defaults --set JpegQuality=75 --set JpegEntOpt=1 \
        --batch-convert jpeg --out "$dir/out" --jobs "$jobs" "${files[@]}"
    [ -n "$one" ] || one=$best
    awk "BEGIN{printf \"   speed-up %.2f (%.2f x N)\n\", $one / $best, $one / $best / $jobs}"
    best_of "  parallel -j $jobs djpeg | cjpeg" parallel -j "$jobs" \
        "djpeg {} | cjpeg -quality 75 -optimize >$dir/out/{/}" ::: "${files[@]}"
    echo
    best_of "  mogrify, $jobs threads" env MAGICK_THREAD_LIMIT="$jobs" mogrify -limit thread "$jobs" \
        -path "$dir/out" -quality 75 "${files[@]}"
    echo
    # mogrify's threads do not share out the files: N of them, each with its share, do.
    best_of "  parallel -j $jobs -X mogrify" parallel -j "$jobs" -X env MAGICK_THREAD_LIMIT=1 \
        mogrify -path "$dir/out" -quality 75 ::: "${files[@]}"
    echo
done
