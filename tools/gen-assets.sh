#!/usr/bin/env bash
# Regenerates every picture and sound of data/, the art contact sheet
# docs/art/contact-sheet.png, the browser page's app icons in web/icons/ and
# its Ogg Vorbis sounds in web/sfx/, and the installed game's launcher icons
# in packaging/icons/: installs what the generator needs if some of it is
# missing (Debian 12, root or sudo), builds it in build-assetgen/ and runs it
# (a few minutes: every picture is deflated with zopfli). Repeated runs write
# byte-identical files.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-assetgen"

bash "$root/tools/install-deps.sh" gen

cmake -S "$root/tools/assetgen" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C "$build" -j2 velkin_assetgen
mkdir -p "$root/docs/art"
"$build/velkin_assetgen" "$root/data" "$root/docs/art/contact-sheet.png" "$root/web/icons" "$root/web/sfx"
"$build/velkin_assetgen" --icons "$root/packaging/icons"
