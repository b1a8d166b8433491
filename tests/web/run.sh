#!/usr/bin/env bash
# Plays the web build in headless Chromium: installs playwright-core (pinned
# by package-lock.json) into a folder of its own, then runs packs_test.js
# (the data packs' checks, in Node.js alone), browser_test.js (the game in
# a page), app_test.js (the page as an app), own_decks_test.js
# (decks of your own), editor_test.js (the page's editor of decks of
# pairs), tabs_test.js (decks of your own kept by two tabs at once),
# levels_test.js (the pictures' resolution levels, fetched as needed and
# kept offline), deck_files_test.js (decks as one file: opened, linked,
# sent on) and deck_ways_test.js (the desktop's story of decks told
# through the page, with the same decks after each step).
# Exits 77, which CTest counts as skipped, when the tools cannot be had.
# Usage: run.sh SITE_DIR DEPS_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
site="$1"
deps="$2"

for tool in node npm; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: browser tests skipped"; exit 77; }
done
[ -x "${CHROMIUM:-/usr/bin/chromium}" ] || { echo "chromium is missing: browser tests skipped"; exit 77; }

if [ ! -d "$deps/node_modules/playwright-core" ] || ! cmp -s "$here/package-lock.json" "$deps/package-lock.json"; then
  mkdir -p "$deps"
  cp "$here/package.json" "$here/package-lock.json" "$deps/"
  if ! (cd "$deps" && npm ci --no-audit --no-fund --loglevel=error); then
    echo "playwright-core cannot be installed from the npm registry: browser tests skipped"
    exit 77
  fi
fi
export NODE_PATH="$deps/node_modules"
status=0
node "$here/packs_test.js" || status=1
node "$here/browser_test.js" "$site" || status=1
node "$here/app_test.js" "$site" || status=1
node "$here/own_decks_test.js" "$site" || status=1
node "$here/editor_test.js" "$site" || status=1
node "$here/tabs_test.js" "$site" || status=1
node "$here/levels_test.js" "$site" || status=1
node "$here/deck_files_test.js" "$site" || status=1
node "$here/deck_ways_test.js" "$site" || status=1
exit $status
