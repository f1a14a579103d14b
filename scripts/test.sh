#!/usr/bin/env bash
# Sets everything up, builds a debug tree with AddressSanitizer and UndefinedBehaviorSanitizer in
# build/asan/, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLEXISCRIBE_SANITIZE=ON -DLEXISCRIBE_BENCH=OFF >/dev/null
cmake --build build/asan -j2
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build/asan --output-on-failure -j2 "$@"
