#!/usr/bin/env bash
# What each finding of a resource-mode run costs, smallest input first: the target's own
# verdict, and where build/vuzad-azi is built (VUZAD_BIN sets another) what converting it
# costs the program itself (seconds, peak resident memory, exit status, first message).
#   fuzz/summarise_findings.sh READER FINDINGS_DIR
set -euo pipefail
reader=${1:?reader}
out=${2:?findings folder}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VUZAD_FUZZ_BUILD:-$root/build-fuzz}
target=$build/fuzz/${reader}_resource_fuzzer
bin=${VUZAD_BIN:-$root/build/vuzad-azi}
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=16:detect_leaks=0}
for f in $(ls -S -r "$out" | grep -E '^(crash|oom|timeout|leak)-' || true); do
  verdict=$("$target" -rss_limit_mb=4096 -malloc_limit_mb=1536 -timeout=60 "$out/$f" 2>&1 |
    grep -m1 -E '^resource:|ERROR: (libFuzzer|AddressSanitizer|UndefinedBehaviorSanitizer)|runtime error' || true)
  echo "$f ($(stat -c %s "$out/$f") bytes): ${verdict:-no longer fails}"
  if [[ -x $bin ]]; then
    scratch=$(mktemp -d)
    code=0
    /usr/bin/time -o "$scratch/time" -f '%e s, %M KB resident' timeout 300 \
      "$bin" --convert "$out/$f" "$scratch/out.bmp" >/dev/null 2>"$scratch/messages" || code=$?
    echo "  the program: $(tail -n 1 "$scratch/time"), exit $code; $(head -n 1 "$scratch/messages")"
    rm -rf "$scratch"
  fi
done
