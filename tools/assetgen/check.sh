#!/usr/bin/env bash
# The generator's check: a fresh run must write, byte for byte, the files the
# repository holds (which an earlier run wrote: the output is the same from
# run to run and machine to machine), and every picture it writes must hold
# exactly the drawn pixels or stay within the quantising limits.
# Usage: check.sh VELKIN_ASSETGEN SOURCE_DIR
set -euo pipefail
gen="$1"
src="$2"
out=$(mktemp -d "${TMPDIR:-/tmp}/velkin-assetgen-XXXXXX")
trap 'rm -rf "$out"' EXIT

"$gen" "$out/data" "$out/contact-sheet.png" "$out/icons" "$out/sfx" >/dev/null
"$gen" --icons "$out/launcher" >/dev/null
"$gen" --check "$out/data"

status=0
same() {
  if ! diff -r "$1" "$2" >/dev/null; then
    echo "DIFFERS: $2 is not what the generator writes now (run tools/gen-assets.sh):"
    diff -rq "$1" "$2" | head -n 20
    status=1
  fi
}
same "$out/data" "$src/data"
same "$out/contact-sheet.png" "$src/docs/art/contact-sheet.png"
same "$out/icons" "$src/web/icons"
same "$out/sfx" "$src/web/sfx"
same "$out/launcher" "$src/packaging/icons"
[ $status -eq 0 ] && echo "assetgen: a fresh run writes the same bytes as the files in the repository"
exit $status
