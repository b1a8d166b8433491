#!/usr/bin/env bash
# Builds the browser version of the game with Debian's emscripten into
# build-web/ (or the folder given). build-web/site/ then holds index.html,
# velkin.js, velkin.wasm and velkin.data (the data folder, packed in).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/build-web}"

if ! command -v emcmake >/dev/null; then
  echo "emscripten is missing: bash tools/install-deps.sh web" >&2
  exit 1
fi
# Debian's emscripten runs its JavaScript tools with the system's Node.js,
# which must find Debian's node modules.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

emcmake cmake -S "$root/web" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$out" -j 2
echo "Built: $out/site"
