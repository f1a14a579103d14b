#!/usr/bin/env bash
# Checks (the default, or --check) or applies (--apply) the formatting of the C++ sources that git
# tracks under src/, tests/ and bench/, by the .clang-format files (the top-level one; src/app and
# tests/app have their own). Names of files may be given to look at only those. --check lists every
# file that differs and exits 1 when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=check
case "${1:-}" in
  --check) shift ;;
  --apply) mode=apply; shift ;;
  -*) echo "usage: $0 [--check | --apply] [FILE...]" >&2; exit 2 ;;
esac
format=${CLANG_FORMAT:-clang-format}
if ! command -v "$format" >/dev/null; then
  echo "format: $format is missing (Debian: apt-get install clang-format)" >&2
  exit 2
fi

files=("$@")
if ((${#files[@]} == 0)); then
  mapfile -t files < <(git ls-files -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h')
fi
if [ "$mode" = apply ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -r -n 20 "$format" -i
  exit 0
fi
differ=0
for file in "${files[@]}"; do
  if ! "$format" "$file" | cmp -s - "$file"; then
    echo "$file: not formatted ($format -i $file, or $0 --apply)"
    differ=$((differ + 1))
  fi
done
if ((differ)); then
  echo "format: $differ of ${#files[@]} files differ from the .clang-format style" >&2
  exit 1
fi
echo "format: all ${#files[@]} files are formatted"
