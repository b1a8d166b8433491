#!/usr/bin/env bash
# Installs what the browser build needs (if missing), builds it into
# build-web/ and serves it on this machine only: open the address it prints.
# Stop with Ctrl+C. The port can be chosen with PORT (default 8080).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
port="${PORT:-8080}"

bash "$root/tools/install-deps.sh" web
bash "$root/tools/build-web.sh" "$root/build-web"
echo "Serving the game at http://127.0.0.1:$port/"
cd "$root/build-web/site"
exec python3 -m http.server --bind 127.0.0.1 "$port"
