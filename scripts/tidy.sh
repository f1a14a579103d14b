#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over the sources under src/ of a configured and built
# tree (its compile_commands.json; the desktop program's files need the tree's generated moc files),
# two files at a time, and exits 1 when it finds anything. Usage: scripts/tidy.sh [TREE] [REGEX]:
# TREE defaults to build/asan (scripts/test.sh makes it); REGEX picks files by path (default: src/).
set -euo pipefail
cd "$(dirname "$0")/.."
tree=${1:-build/asan}
filter=${2:-/src/}
tidy=${CLANG_TIDY:-run-clang-tidy}
if ! command -v "$tidy" >/dev/null; then
  echo "tidy: $tidy is missing (Debian: apt-get install clang-tidy)" >&2
  exit 2
fi
if [ ! -f "$tree/compile_commands.json" ]; then
  echo "tidy: $tree/compile_commands.json is missing: configure and build the tree first" >&2
  exit 2
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# The generated moc files are not ours to tidy: only sources of the repository are checked.
"$tidy" -p "$tree" -j 2 -quiet "$PWD/.*$filter.*\\.cpp\$" 2>/dev/null | grep -v '_autogen/' | tee "$log" || true
found=$(grep -c ': warning: ' "$log" || true)
if ((found)); then
  echo "tidy: $found finding(s)" >&2
  exit 1
fi
echo "tidy: nothing found"
