#!/bin/sh
# Makes the README's screenshots with binora-replay: the title page and a level's first look at
# its cards. Usage: tools/screenshots.sh [BUILD_DIR]  (needs ImageMagick's convert)
set -e
build=$(cd "${1:-build}" && pwd)
out=$(cd "$(dirname "$0")/../docs/screenshots" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build"/data/* "$work"/
cat > "$work/shots.txt" <<'SCRIPT'
0 clock 09:30:00
5000 shot title.ppm
12000 key space
12600 click 298 27
14000 click 130 82
15000 key space
15700 shot level.ppm
17000 key esc
17500 key n
SCRIPT
(cd "$work" && "$build/binora-replay" shots.txt > /dev/null)
for name in title level; do
  convert "$work/$name.ppm" -filter point -resize 300% "$out/$name.png"
done
echo "wrote $out/title.png $out/level.png"
