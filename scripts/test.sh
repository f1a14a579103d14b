#!/usr/bin/env bash
# Sets everything up, builds a debug tree with AddressSanitizer and UndefinedBehaviorSanitizer in
# build/asan/ and runs every test there, then builds the core and the concurrency tests with
# ThreadSanitizer in build/tsan/ and runs those (both trees treat compiler warnings as errors), and
# at last, when no ctest arguments are given, runs each fuzz target for a minute (scripts/fuzz.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
# The rooms of the source include only rooms below them (scripts/check_layers.py says which).
python3 scripts/check_layers.py
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLEXISCRIBE_SANITIZE=ON -DLEXISCRIBE_BENCH=OFF \
  -DLEXISCRIBE_WERROR=ON >/dev/null
cmake --build build/asan -j2
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Every test must pass at once, the desktop tests too: they wait for the events that prove their
# results, never for a fixed time, so a busy machine makes them slower, not wrong.
ctest --test-dir build/asan --output-on-failure -j2 "$@"

cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLEXISCRIBE_TSAN=ON -DLEXISCRIBE_BENCH=OFF \
  -DLEXISCRIBE_WERROR=ON >/dev/null
cmake --build build/tsan --target concurrency_tests -j2
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
# ThreadSanitizer (gcc 12) cannot map its shadow memory under the strongest address randomisation of
# some kernels: run it without randomisation where setarch allows that.
norandom=()
if setarch "$(uname -m)" -R true 2>/dev/null; then norandom=(setarch "$(uname -m)" -R); fi
"${norandom[@]}" ctest --test-dir build/tsan -L concurrency --output-on-failure "$@"

# The fuzz targets, built with clang in build/fuzz/, each run for 60 s from its seed corpus; not when
# the arguments pick some tests.
if (($# == 0)); then scripts/fuzz.sh 60; fi
