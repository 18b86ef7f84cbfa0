#!/usr/bin/env bash
# Installs what building, running and testing the program needs, from Debian's packages.
# Safe to run again: packages already present are left alone.
# usage: scripts/setup.sh [--bench]   (--bench adds the peer tools the benchmarks under bench/ time)
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libjpeg62-turbo-dev libjpeg-turbo-progs
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb x11-utils x11-apps imagemagick
  fonts-dejavu-core
  python3 python3-pil
  xclip libxcb1-dev libfontconfig-dev
  poppler-utils cups
  desktop-file-utils
  libspng-dev libdeflate-dev zlib1g-dev libwebp-dev
  libexiv2-dev liblcms2-dev libimage-exiftool-perl
  webp netpbm
  libturbojpeg0-dev icc-profiles-free colord-data
  parallel
  libtiff-dev libtiff-tools
  libheif-dev libheif-examples
  libjxl-dev libjxl-tools
)
if [ "${1:-}" = "--bench" ]; then
  packages+=(hyperfine giflib-tools gifsicle libvips-tools feh linux-perf)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
