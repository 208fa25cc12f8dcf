#!/bin/sh
# Pictures of the game's screens, made by replaying the golden scripts of tests/golden/ with the
# build's binora-replay, so that they always show the game as it is:
#   docs/screenshots/title.png, level.png   the README's (the title page, a level's first look)
#   docs/screenshots/*-en.png               the same two in English, the instructions and the
#                                           exit question
#   BUILD_DIR/data-preview/screens/          every shot of every golden script, NAME-SHOT.png
# Usage: tools/screenshots.sh [BUILD_DIR]   (the build must hold binora-replay, the data files
# and golden_runner, which draws a shot as a PNG)
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-build}" && pwd)
for tool in binora-replay golden_runner; do
  [ -x "$build/$tool" ] || { echo "screenshots: $build/$tool is not built" >&2; exit 1; }
done
previews="$build/data-preview/screens"
rm -rf "$previews" && mkdir -p "$previews"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Replays the golden script NAME in a fresh copy of the data files; its shots stay in $work/NAME.
replay() {
  mkdir "$work/$1"
  cp "$build"/data/* "$work/$1"/
  if [ -f "$root/tests/golden/$1/absent.txt" ]; then
    (cd "$work/$1" && xargs rm -f < "$root/tests/golden/$1/absent.txt")
  fi
  cp "$root/tests/golden/$1/script.txt" "$work/$1/script.txt"
  (cd "$work/$1" && "$build/binora-replay" script.txt > /dev/null 2>&1) || true
}

for dir in "$root"/tests/golden/*/; do
  name=$(basename "$dir")
  [ -f "$dir/script.txt" ] || continue
  replay "$name"
  for shot in "$work/$name"/*.raw; do
    [ -f "$shot" ] || continue
    "$build/golden_runner" --png "$shot" "$previews/$name-$(basename "$shot" .raw).png" 2
  done
done

"$build/golden_runner" --png "$work/startup/title.raw" "$root/docs/screenshots/title.png" 3
"$build/golden_runner" --png "$work/play/first-look.raw" "$root/docs/screenshots/level.png" 3
"$build/golden_runner" --png "$work/startup-en/title.raw" "$root/docs/screenshots/title-en.png" 3
"$build/golden_runner" --png "$work/play-en/first-look.raw" "$root/docs/screenshots/level-en.png" 3
"$build/golden_runner" --png "$work/pages-en/instructions.raw" "$root/docs/screenshots/instructions-en.png" 3
"$build/golden_runner" --png "$work/play-en/exit-question.raw" "$root/docs/screenshots/exit-question-en.png" 3
echo "wrote docs/screenshots/title.png, docs/screenshots/level.png, the English ones and $(ls "$previews" | wc -l) previews in $previews"
