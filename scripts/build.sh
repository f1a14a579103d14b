#!/usr/bin/env bash
# Configures and builds the release tree in build/ (binaries in build/bin/), hardened as Debian
# builds its packages. Arguments are passed to cmake's configure step (-DLEXISCRIBE_BENCH=ON adds the
# benchmarks).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build build -j2
