#!/usr/bin/env bash
# Sets everything up, builds what the demo runs, and runs the main job on the bundled sample: packs
# the sample source text and its resource folder into build/sample/sample.mdx and sample.mdd with the
# project's own writer, then lists their header facts and headwords. When a display is there it then
# starts the desktop program on the sample source text (LEXISCRIBE_DEMO_WINDOW=0 skips that).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

# The release tree without tests and benchmarks; only the programs the demo runs are built.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLEXISCRIBE_TESTS=OFF -DLEXISCRIBE_BENCH=OFF >/dev/null
cmake --build build -j2 --target lexiscribe-cli

cli=build/bin/lexiscribe-cli
out=build/sample
mkdir -p "$out"
"$cli" pack tests/fixtures/sample.txt -o "$out/sample.mdx" \
  --title "Lexiscribe sample dictionary" --description "A small sample packed by lexiscribe-cli"
"$cli" pack tests/fixtures/sample-res -o "$out/sample.mdd" --title "Lexiscribe sample dictionary"

# The index cache of the demo stays inside the build tree.
export LEXISCRIBE_CACHE_DIR="${LEXISCRIBE_CACHE_DIR:-$PWD/$out/cache}"
for file in "$out/sample.mdx" "$out/sample.mdd"; do
  echo "== lexiscribe-cli info $file"
  "$cli" info "$file"
  echo "== lexiscribe-cli headwords $file"
  "$cli" headwords "$file"
done

# The desktop program edits a copy, so the bundled sample stays as it is.
cp tests/fixtures/sample.txt "$out/sample.txt"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ "${LEXISCRIBE_DEMO_WINDOW:-1}" != 0 ]; then
  cmake --build build -j2 --target lexiscribe
  echo "== lexiscribe $out/sample.txt (close the window to end the demo)"
  build/bin/lexiscribe "$out/sample.txt"
else
  echo "== No display here, so the desktop program was not started. On a desktop session run:"
  echo "   cmake --build build --target lexiscribe && build/bin/lexiscribe $out/sample.txt"
fi
