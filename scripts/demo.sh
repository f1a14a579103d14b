#!/usr/bin/env bash
# Sets everything up, builds, and runs the main job on the bundled sample: packs the sample source
# text and its resource folder into build/sample/sample.mdx and sample.mdd with the project's own
# writer, then lists their header facts and headwords.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh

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
