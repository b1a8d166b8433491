#!/usr/bin/env bash
# Builds everything and runs every test, the real-window tests included
# (they start their own virtual display).
set -euo pipefail
cd "$(dirname "$0")"
bash tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
cd build
ctest --output-on-failure --timeout 600 "$@"
