#!/bin/sh
# Installs the Debian packages the build, the data tool, the package, the browser build and the
# tests need, when missing (the browser tests' npm package comes from package-lock.json, with
# `npm ci`, in scripts/run-tests.sh).
set -e
PACKAGES="cmake g++ make pkg-config libsdl2-dev libgtest-dev libgmock-dev libbenchmark-dev \
libfreetype-dev libpng-dev libgif-dev fonts-noto-color-emoji fonts-dejavu-core \
clang-14 libclang-rt-14-dev xvfb xauth xdotool x11-utils x11-xkb-utils xkb-data openbox imagemagick console-setup-linux \
python3 dpkg-dev desktop-file-utils groff-base lintian appstream emscripten chromium"
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q || true
$SUDO apt-get install -y -q --no-install-recommends $missing
