#!/usr/bin/env bash
# A batch of saves: N conversions (default 100) of a 768 x 512 picture into one folder of the
# disk, as a script converting a folder would run them. Run it under a timer to see what the
# durable save costs, e.g. `/usr/bin/time -v bench/save_batch.sh build/vuzad-azi 100 jpg`.
# FOLDER (default: a new folder under the build's) should be on the disk, not in memory.
set -euo pipefail
bin=${1:-build/vuzad-azi}
runs=${2:-100}
type=${3:-bmp}
sample=$(dirname "$bin")/vuzad-sample
dir=$(mktemp -d "${FOLDER:-$(dirname "$bin")}/save-batch.XXXXXX")
trap 'rm -rf "$dir"' EXIT
"$sample" "$dir/in.bmp" 768 512
export VUZAD_AZI_HOME=$dir/home
for i in $(seq "$runs"); do
  "$bin" --defaults --convert "$dir/in.bmp" "$dir/out$((i % 10)).$type"
done
