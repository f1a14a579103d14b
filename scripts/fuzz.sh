#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build/fuzz/ and runs each for SECONDS (default 60),
# starting from its seed corpus in tests/fuzz/corpus/TARGET/. Inputs the fuzzer finds go to
# build/fuzz/corpus/TARGET/, never into the source tree; an input that crashes (or leaks, or hangs
# past 30 s) is saved as build/fuzz/TARGET-crash-... and the script fails.
# Usage: scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
if [[ ! $seconds =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: scripts/fuzz.sh [SECONDS]" >&2
  exit 2
fi
scripts/setup.sh
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLEXISCRIBE_FUZZ=ON \
  -DLEXISCRIBE_TESTS=OFF -DLEXISCRIBE_BENCH=OFF -DLEXISCRIBE_APP=OFF >/dev/null
cmake --build build/fuzz -j2 --target container_fuzz text_fuzz
for target in container_fuzz text_fuzz; do
  mkdir -p "build/fuzz/corpus/$target"
  echo "fuzz: $target for $seconds s" >&2
  "build/fuzz/bin/$target" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2560 -print_final_stats=1 \
    -artifact_prefix="build/fuzz/$target-" "build/fuzz/corpus/$target" "tests/fuzz/corpus/$target"
done
