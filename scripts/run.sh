#!/usr/bin/env bash
# Sets up, builds and runs the program on a sample picture made by its own code.
# With a display it opens the main window; without one it shows what the headless mode does.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
sample_dir=$(mktemp -d)
build/vuzad-sample "$sample_dir/sample.bmp" 640 480
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/vuzad-azi "$@" "$sample_dir/sample.bmp"
fi
echo "No display: showing the headless mode instead (vuzad-azi --convert / --info)."
build/vuzad-azi --info "$sample_dir/sample.bmp"
build/vuzad-azi --defaults --convert "$sample_dir/sample.bmp" "$sample_dir/sample.jpg"
build/vuzad-azi --defaults --convert "$sample_dir/sample.jpg" "$sample_dir/sample.gif"
build/vuzad-azi --info "$sample_dir/sample.jpg" "$sample_dir/sample.gif"
echo "sample pictures in $sample_dir"
