#!/usr/bin/env bash
# Takes the screenshots the AppStream metainfo shows (docs/screenshots/):
# the real game in a virtual display, as the end-to-end tests run it, at its
# start size of 640x480. Needs a built game (./play.sh or ./test.sh build it).
# Usage: tools/screenshots.sh [BUILD_DIR]
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build=${1:-$root/build}
out="$root/docs/screenshots"
source "$root/tests/e2e/lib.sh"
e2e_begin screenshots "$build/velkin" "$root/data"
mkdir -p "$out"
start_stage
start_game
see menu 40 --stable
eye shot "$win" --png "$out/menu.png" >/dev/null || fail "no picture of the menu"
# The hard difficulty's button, then a few won rounds for a fuller board;
# the picture is the last round's board as the player is about to pick.
click 384 336
see game 20
rounds=${VELKIN_SHOT_ROUNDS:-9}
mkdir -p "$work/shots"
eye play "$win" --difficulty 3 --plan "$(printf 'win,%.0s' $(seq "$rounds") | sed 's/,$//')" --shots "$work/shots" >"$work/play.log" 2>&1 ||
  fail "the rounds were not played: $(tail -n 3 "$work/play.log")"
cp "$work/shots/round$rounds-hold.png" "$out/game.png" 2>/dev/null ||
  cp "$work/shots/round$rounds-revealed.png" "$out/game.png" || fail "no picture of round $rounds"
close_game
echo "screenshots in $out"
