#!/usr/bin/env bash
# Installs the Debian 12 packages that building, playing and testing need,
# only if some are missing. Needs root (or sudo).
# Usage: install-deps.sh [all|desktop|web|package|gen]   (all, the default, is what CI needs)
set -euo pipefail

DESKTOP=(
  # build
  cmake ninja-build g++ clang pkg-config
  # sanitizer and libFuzzer runtimes (tools/sanitize.sh, tools/fuzz.sh)
  libclang-rt-14-dev
  # game (libxrandr-dev: the X11 part of GLFW's native header needs it)
  libglfw3-dev libx11-dev libxrandr-dev libopenal-dev libopenal1 libstb-dev libsndfile1-dev libgl-dev libgl1-mesa-dri
  # decks of the player's own pictures: JPEG and PNG decoding, PNG compressing,
  # and the desktop's file chooser through the XDG desktop portal
  libjpeg62-turbo-dev libpng-dev zlib1g-dev libportal-dev
  # decks as one file to carry: a zip (libzip) with a JSON manifest
  libzip-dev nlohmann-json3-dev
  # tests (dbus-daemon: a private session bus for the file chooser's test)
  libgtest-dev libgmock-dev googletest dbus-daemon
  # real-window tests
  xvfb xauth xdotool x11-utils x11-apps imagemagick jwm wmctrl strace python3 python3-xlib
)
# Words on cards: Pango lays them out over Cairo, with fontconfig's fallback
# to a font for every script; the tests set Latin, Cyrillic, Greek, Arabic,
# Hebrew, Devanagari (Noto), Chinese, Japanese, Korean (WenQuanYi) and
# emoji (Noto Color Emoji).
WORDS=(
  libpango1.0-dev fonts-noto-core fonts-wqy-microhei fonts-noto-color-emoji
)
# The browser build and its tests: Debian's emscripten (its cache comes
# prebuilt; nothing is downloaded at build time) and Chromium to play it
# headless. Node.js and npm are taken from Debian only where there are none.
WEB=(
  cmake ninja-build libstb-dev emscripten chromium nlohmann-json3-dev
  # the page sets words and names with the canvas, in the system's fonts
  fonts-noto-core fonts-wqy-microhei fonts-noto-color-emoji
)

# The asset generator (tools/assetgen) and its check: Cairo and the DejaVu
# fonts draw, libpng reads pictures back, zopfli deflates them, libimagequant
# makes palettes, libvorbis encodes the browser's sounds.
GEN=(
  cmake ninja-build g++ pkg-config libcairo2-dev fonts-dejavu-core libpng-dev zlib1g-dev
  libzopfli-dev libimagequant-dev libvorbis-dev
)

# Checking what `cmake --install` and `cpack -G DEB` make: the launcher, the
# AppStream metainfo, the manual page and the Debian package (dpkg-dev has
# dpkg-shlibdeps, which works out the package's dependencies). The deck
# file's MIME type: xmllint reads it, shared-mime-info builds the database
# and xdg-mime looks a file up in it through gio (libglib2.0-bin).
PACKAGE=(
  desktop-file-utils appstream groff-base dpkg-dev lintian
  libxml2-utils shared-mime-info xdg-utils libglib2.0-bin
)

case "${1:-all}" in
  all) PACKAGES=("${DESKTOP[@]}" "${WORDS[@]}" "${WEB[@]}" "${PACKAGE[@]}" "${GEN[@]}") ;;
  package) PACKAGES=("${PACKAGE[@]}") ;;
  desktop) PACKAGES=("${DESKTOP[@]}" "${WORDS[@]}") ;;
  web) PACKAGES=("${WEB[@]}") ;;
  gen) PACKAGES=("${GEN[@]}") ;;
  *) echo "usage: $0 [all|desktop|web|package|gen]" >&2; exit 2 ;;
esac
if [ "${1:-all}" = all ] || [ "${1:-all}" = web ]; then
  command -v node >/dev/null || PACKAGES+=(nodejs)
  command -v npm >/dev/null || PACKAGES+=(npm)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
