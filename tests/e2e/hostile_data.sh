#!/usr/bin/env bash
# The real game on a damaged copy of its data folder, in a virtual display:
# truncated, scrambled and empty pictures, a picture too small for its frames,
# empty and lying sound files, a folder and a FIFO where files should be, and
# a state file that is a FIFO. The game must open its window, show a picture,
# start a game from the keyboard, keep running, and close cleanly.
# Usage: hostile_data.sh VELKIN_BINARY DATA_FOLDER
# Exit status 77 (skipped) when the display tools are not installed.
set -uo pipefail

velkin=${1:?velkin binary}
data=${2:?data folder}

for tool in Xvfb jwm xdotool wmctrl import /usr/bin/convert; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed (tools/install-deps.sh installs it)"
    exit 77
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/velkin-hostile-XXXXXX")
xvfb_pid="" wm_pid="" game_pid=""

cleanup() {
  for pid in $game_pid $wm_pid $xvfb_pid; do kill "$pid" 2>/dev/null; done
  for pid in $game_pid $wm_pid $xvfb_pid; do
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null
  done
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL (hostile data): $*"
  for f in game.out game.err; do
    [ -s "$work/$f" ] && { echo "--- $f"; tail -n 20 "$work/$f"; }
  done
  exit 1
}

wait_for() {
  local seconds=$1 what=$2
  shift 2
  local deadline=$((SECONDS + seconds))
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -ge $deadline ] && fail "timed out after ${seconds}s waiting for: $what"
    sleep 0.1
  done
}

# ---- the damaged folder (the window opens at 640x480: level-2 files) ----
mkdir -p "$work/run"
cp -r "$data" "$work/run/data"
d="$work/run/data"
truncate -s 100 "$d/menu-hd.png"
truncate -s 0 "$d/heart-hd.png"
dd if=/dev/urandom of="$d/Deck_01-hd.png" bs=1 count=2000 seek=200 conv=notrunc status=none
cp "$d/common/Buttons.png" "$d/common/Buttons-hd.png"   # half the size its frames need
truncate -s 0 "$d/sfx/098.wav"
# A WAV header whose sizes run far beyond the 8 bytes of sound that follow.
printf 'RIFF\xf0\xff\xff\x7fWAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00\x22\x56\x00\x00\x44\xac\x00\x00\x02\x00\x10\x00data\xf0\xff\xff\x7f\x01\x02\x03\x04\x05\x06\x07\x08' \
  >"$d/sfx/099.wav"
rm "$d/logo-hd.png" && mkdir "$d/logo-hd.png"
rm "$d/sfx/003.wav" && mkfifo "$d/sfx/003.wav"
mkfifo "$work/run/.velkinstate"

# ---- the virtual display, its window manager and the game ----
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.err" &
xvfb_pid=$!
wait_for 20 "the virtual display" test -s "$work/display"
export DISPLAY=":$(head -n1 "$work/display")"
jwm >"$work/jwm.log" 2>&1 &
wm_pid=$!
wait_for 20 "the window manager" wmctrl -m

cat >"$work/alsoft.conf" <<EOF
[general]
drivers = wave
[wave]
file = $work/sound.wav
EOF
(
  cd "$work/run" &&
  exec env LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_CONF="$work/alsoft.conf" "$velkin"
) >"$work/game.out" 2>"$work/game.err" &
game_pid=$!

find_window() { xdotool search --name '^Velkin Game$' 2>/dev/null | head -n1; }
has_window() { [ -n "$(find_window)" ]; }
wait_for 30 'a window named "Velkin Game"' has_window
win=$(find_window)

alive() { kill -0 "$game_pid" 2>/dev/null || fail "the game died"; }

check_picture() {
  local shot="$work/$1.png" stats
  import -window "$win" "$shot" 2>/dev/null || fail "no screenshot of the window ($1)"
  stats=$(/usr/bin/convert "$shot" -format '%k %[fx:mean]' info:) || fail "unreadable screenshot ($1)"
  echo "picture $1: ${stats% *} colours, mean brightness ${stats#* }"
  [ "${stats% *}" -ge 2 ] || fail "the picture is a single colour ($1)"
}

sleep 2
alive
check_picture menu
xdotool key --window "$win" Return
sleep 3
alive
check_picture game
xdotool key --window "$win" Escape
sleep 1
alive

wmctrl -c "Velkin Game" || fail "wmctrl could not close the window"
deadline=$((SECONDS + 15))
while kill -0 "$game_pid" 2>/dev/null; do
  [ $SECONDS -ge $deadline ] && fail "the game is still running 15 s after closing"
  sleep 0.1
done
wait "$game_pid"
status=$?
game_pid=""
[ "$status" -eq 0 ] || fail "the game exited with status $status"
echo "PASS (hostile data)"
