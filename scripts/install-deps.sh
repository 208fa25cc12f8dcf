#!/bin/sh
# Installs the Debian packages that a set of targets needs, when missing. The sets:
#   desktop  building the game and its data files, and playing it in a window (`make play`)
#   web      the browser build (`make web`): Emscripten, and Chromium for its tests
#   test     what the tests use besides: the fuzz compiler, the naming check, a private X server and
#            its tools, the package checks (`make test`; the browser tests' npm package comes from
#            package-lock.json, with `npm ci`, in scripts/run-tests.sh)
# Without a set, desktop.
set -e
[ $# -gt 0 ] || set -- desktop
PACKAGES=""
for set in "$@"; do
  case $set in
    desktop) PACKAGES="$PACKAGES cmake g++ make pkg-config dpkg-dev python3 libsdl2-dev libfreetype-dev \
libpng-dev libgif-dev zlib1g-dev fonts-noto-color-emoji fonts-dejavu-core console-setup-linux \
libgtest-dev libgmock-dev libbenchmark-dev clang-format" ;;
    web) PACKAGES="$PACKAGES emscripten chromium" ;;
    test) PACKAGES="$PACKAGES clang-14 libclang-rt-14-dev clang-tidy xvfb xauth xdotool x11-utils x11-xkb-utils xkb-data \
openbox imagemagick desktop-file-utils groff-base lintian appstream" ;;
    *) echo "install-deps.sh: no set '$set' (desktop, web, test)" >&2; exit 64 ;;
  esac
done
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
