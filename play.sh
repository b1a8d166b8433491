#!/usr/bin/env bash
# Builds the game if needed and starts it. The state file (.velkinstate) is
# kept in the folder the game is started from: this one.
set -euo pipefail
cd "$(dirname "$0")"
bash tools/install-deps.sh desktop
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target velkin
exec ./build/velkin
