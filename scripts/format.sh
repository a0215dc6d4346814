#!/usr/bin/env bash
# The C++ sources' format, as .clang-format says it (clang-format 14).
#
#   scripts/format.sh --check    lists every file whose format differs; exit code 1 if any does
#   scripts/format.sh            rewrites those files in place
#   scripts/format.sh [--check] FILE...   the same for the files named only
set -euo pipefail
cd "$(dirname "$0")/.."

clang_format=${CLANG_FORMAT:-clang-format-14}
if ! command -v "$clang_format" >/dev/null; then
  echo "format.sh: $clang_format is missing (scripts/setup.sh installs it)" >&2
  exit 2
fi

check=0
if [ "${1:-}" = "--check" ]; then
  check=1
  shift
fi

if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
fi

status=0
for f in "${files[@]}"; do
  if [ "$check" -eq 1 ]; then
    if ! "$clang_format" --style=file "$f" | cmp -s - "$f"; then
      echo "$f"
      status=1
    fi
  else
    "$clang_format" --style=file -i "$f"
  fi
done
if [ "$check" -eq 1 ] && [ "$status" -ne 0 ]; then
  echo "format.sh: the files above differ from .clang-format; scripts/format.sh FILE... rewrites them" >&2
fi
exit "$status"
