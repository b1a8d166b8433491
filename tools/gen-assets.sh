#!/usr/bin/env bash
# Regenerates every picture and sound of data/, the art contact sheet
# docs/art/contact-sheet.png, the browser page's app icons in web/icons/ and
# the installed game's launcher icons in packaging/icons/: installs what the
# generator needs if some of it is missing (Debian 12, root or sudo), builds it
# in build-assetgen/ and runs it. Repeated runs write byte-identical files.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-assetgen"

PACKAGES=(cmake ninja-build g++ pkg-config libcairo2-dev fonts-dejavu-core)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

cmake -S "$root/tools/assetgen" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C "$build" -j2 velkin_assetgen
mkdir -p "$root/docs/art"
"$build/velkin_assetgen" "$root/data" "$root/docs/art/contact-sheet.png" "$root/web/icons"
"$build/velkin_assetgen" --icons "$root/packaging/icons"
