#!/bin/sh
# Fails, naming each identifier, when a name in the libraries or the programs breaks the naming
# convention of .clang-tidy (CONTRIBUTING.md, "Names").
# Usage: scripts/check-names.sh [CLANG_TIDY [BUILD]]; BUILD holds compile_commands.json.
cd "$(dirname "$0")/.." || exit 2
tool=${1:-clang-tidy}
build=${2:-build}
root=$(pwd)
# The folders the convention is checked in; a header is checked through the sources that include it.
folders="platform gfx services scores game shell web"
filter="^$root/($(echo $folders | tr ' ' '|'))/"
# The sources of these folders and of their subfolders (platform/'s backends) that this build
# compiles (the browser's backend and program are not in it).
# (Found on disk, not asked of git: the check runs in copies of the tree too, as make mutants makes.)
sources=$(for f in $folders; do find "$f" -name '*.cpp'; done | sort | while read -r f; do
  grep -q "\"file\": \"$root/$f\"" "$build/compile_commands.json" && echo "$f"
done)
[ -n "$sources" ] || { echo "check-names.sh: no sources of $folders in $build/compile_commands.json" >&2; exit 2; }
out=$(echo "$sources" | xargs -P 3 -n 4 "$tool" -p "$build" --quiet --header-filter="$filter" 2>&1)
status=$?
bad=$(echo "$out" | grep -E ': (error|warning): ' | sort -u)
if [ -n "$bad" ] || [ $status -ne 0 ]; then
  echo "names that break the convention (CONTRIBUTING.md, \"Names\"):"
  if [ -n "$bad" ]; then echo "$bad"; else echo "$out"; fi
  exit 1
fi
