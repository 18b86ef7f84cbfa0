#!/usr/bin/env bash
# Runs one reader's resource mode for a number of minutes on one core, building nothing:
#   fuzz/run_resource.sh READER MINUTES [FINDINGS_DIR]
# READER is bmp, gif, jpeg, png, targa, webp, tiff, heif, avif or jxl; the fuzz build is build-fuzz/ (VUZAD_FUZZ_BUILD
# sets another), and FINDINGS_DIR is build-fuzz/findings/READER unless given. Seeds are written
# by the build's own program the first time (made progressive and arithmetic-coded by jpegtran,
# and a large flat page added by cjpeg, pnmtopng or cwebp, where installed); the corpus grows
# in FINDINGS_DIR/corpus, every input over its budget lands in FINDINGS_DIR as crash-*, oom-*
# or timeout-*, and FINDINGS_DIR/summary.txt says what each cost (fuzz/summarise_findings.sh).
set -euo pipefail
reader=${1:?reader: bmp, gif, jpeg, png, targa, webp, tiff, heif, avif or jxl}
minutes=${2:?minutes}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VUZAD_FUZZ_BUILD:-$root/build-fuzz}
out=${3:-$build/findings/$reader}
target=$build/fuzz/${reader}_resource_fuzzer
[[ -x $target ]] || { echo "no $target: build with -DVUZAD_FUZZ=ON first" >&2; exit 2; }
mkdir -p "$out/corpus"
out=$(cd "$out" && pwd)

if [[ -z $(ls -A "$out/corpus") ]]; then
  seeds=$(mktemp -d)
  trap 'rm -rf "$seeds"' EXIT
  "$root/fuzz/make_seeds.sh" "$build/vuzad-azi" "$seeds" >/dev/null
  # The JPEG seeds start with the plain target's two setup bytes; here they are files.
  for f in "$seeds"/jpeg/*.jpg; do tail -c +3 "$f" > "$f.plain" && mv "$f.plain" "$f"; done
  if [[ $reader == jpeg ]] && command -v jpegtran >/dev/null; then
    for f in "$seeds"/jpeg/*.jpg; do
      jpegtran -progressive "$f" > "${f%.jpg}-progressive.jpg"
      jpegtran -arithmetic "$f" > "${f%.jpg}-arithmetic.jpg"
      jpegtran -progressive -arithmetic "$f" > "${f%.jpg}-both.jpg"
    done
  fi
  # A flat 2048 x 2048 grey page, small in every compressed format: from it the fuzzer reaches
  # large declared sizes by changing a few header bytes.
  flat=$seeds/flat.pgm
  { printf 'P5 2048 2048 255\n'; head -c $((2048 * 2048)) /dev/zero | tr '\0' '\200'; } >"$flat"
  case $reader in
  jpeg) if command -v cjpeg >/dev/null; then
          cjpeg -grayscale -quality 50 "$flat" >"$seeds/jpeg/flat.jpg"
          cjpeg -grayscale -quality 50 -progressive "$flat" >"$seeds/jpeg/flat-progressive.jpg"
          cjpeg -grayscale -quality 50 -arithmetic "$flat" >"$seeds/jpeg/flat-arithmetic.jpg"
        fi ;;
  png) if command -v pnmtopng >/dev/null; then pnmtopng -compression 9 "$flat" >"$seeds/png/flat.png"; fi ;;
  webp) if command -v cwebp >/dev/null && command -v pnmtopng >/dev/null; then
          pnmtopng "$flat" >"$seeds/flat.png" && cwebp -quiet -lossless "$seeds/flat.png" -o "$seeds/webp/flat.webp"
        fi ;;
  esac
  # Both bitmap kinds feed the bitmap reader.
  cp "$seeds/$reader"/* "$out/corpus/"
fi

# The program's live memory is judged by the target itself; the sanitizer's limits stop what
# it cannot judge: one block far past the memory cap, or a run that never ends. The
# quarantine is kept small so that freed blocks do not count against the process's memory.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=16:malloc_context_size=20:detect_leaks=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cd "$out"
status=0
# One job in fork mode, so that a finding is kept and the run goes on to the next.
"$target" -fork=1 -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1 \
  -max_total_time=$((minutes * 60)) -max_len="${VUZAD_FUZZ_MAX_LEN:-65536}" \
  -rss_limit_mb=4096 -malloc_limit_mb=1536 -timeout=60 -use_value_profile=1 \
  -artifact_prefix="$out/" corpus >"$out/fuzz.log" 2>&1 || status=$?

echo "$reader resource mode, $minutes min, exit $status" >"$out/summary.txt"
"$root/fuzz/summarise_findings.sh" "$reader" "$out" >>"$out/summary.txt"
cat "$out/summary.txt"
