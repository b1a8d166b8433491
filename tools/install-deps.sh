#!/usr/bin/env bash
# Installs the Debian 12 packages that building, playing and testing need,
# only if some are missing. Needs root (or sudo).
set -euo pipefail

PACKAGES=(
  # build
  cmake ninja-build g++ clang pkg-config
  # game
  libglfw3-dev libopenal-dev libopenal1 libstb-dev libsndfile1-dev libgl-dev libgl1-mesa-dri
  # tests
  libgtest-dev libgmock-dev googletest
  # real-window tests
  xvfb xauth xdotool x11-utils x11-apps imagemagick jwm wmctrl strace
)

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
