#!/bin/sh
# Fails, naming the files, when a C++ source or header differs from .clang-format.
# Usage: scripts/check-format.sh [CLANG_FORMAT]; scripts/check-format.sh --fix rewrites them.
cd "$(dirname "$0")/.." || exit 2
if [ "${1:-}" = "--fix" ]; then
  git ls-files '*.cpp' '*.h' | xargs clang-format -i
  exit 0
fi
tool=${1:-clang-format}
out=$(git ls-files '*.cpp' '*.h' | xargs -P 8 -n 16 "$tool" --dry-run --Werror 2>&1 | grep -o '^[^:]*:[0-9]*:[0-9]*: error' | cut -d: -f1 | sort -u)
if [ -n "$out" ]; then
  echo "not formatted (run scripts/check-format.sh --fix):"
  printf '  %s\n' $out
  exit 1
fi
