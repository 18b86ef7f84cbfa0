#!/usr/bin/env bash
# Sets up, builds and runs every test: the full build under CTest, then the engine tests
# once more under AddressSanitizer and UndefinedBehaviorSanitizer, and the runs that draw text
# under LeakSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
jobs=$(nproc)
(cd build && ctest --output-on-failure -j"$jobs" --timeout 300)

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVUZAD_ENGINE_ONLY=ON -DVUZAD_SANITIZE=ON >/dev/null
ninja -C build-asan -j"$jobs" engine_tests vuzad-azi vuzad-sample
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# What the libraries keep for good (an encoder's block) is no leak of the program's.
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan_suppressions.txt:print_suppressions=0
# The sanitizer build has no Qt, so the command-line test that draws text stays with the full build.
(cd build-asan && ctest --output-on-failure -j"$jobs" --timeout 300 -L 'engine|cli' -E '^cli_overlay_apply$')

# The runs that draw text need Qt, which the sanitizer build leaves out: a small LeakSanitizer
# build of just the program, its desktop module and the sample tool checks them for leaks.
cmake -S . -B build-lsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVUZAD_LEAK_CHECK=ON >/dev/null
ninja -C build-lsan -j"$jobs" vuzad-azi vuzad_desktop vuzad-sample
(cd build-lsan && ctest --output-on-failure --timeout 300 -L leak)
