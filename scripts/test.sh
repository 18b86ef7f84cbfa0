#!/usr/bin/env bash
# Sets up, builds and runs every test: the full build under CTest, then the engine tests
# once more under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
jobs=$(nproc)
(cd build && ctest --output-on-failure -j"$jobs" --timeout 300)

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVUZAD_ENGINE_ONLY=ON -DVUZAD_SANITIZE=ON >/dev/null
ninja -C build-asan -j"$jobs" engine_tests vuzad-azi vuzad-sample
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The sanitizer build has no Qt, so the command-line test that draws text stays with the full build.
(cd build-asan && ctest --output-on-failure -j"$jobs" --timeout 300 -L 'engine|cli' -E '^cli_overlay_apply$')
