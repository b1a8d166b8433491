#!/usr/bin/env bash
# Runs the real game in a virtual display with a small window manager and
# sound written to a WAV file, and checks what a player would see:
#   close   the window appears centred at 640x480 with a picture; closing it
#           ends the game with status 0, writes no state file and leaves a
#           complete WAV file (the audio device was shut down properly)
#   signal  SIGTERM ends the game the same way
#   window  minimising saves the state and idles; restoring shows the game
#           again; F11 fills the screen and brings the window back; SIGINT
#           while minimised still ends the game
#   silent  with no audio device the game says so in one line, runs, and
#           closes cleanly
# Usage: smoke.sh SCENARIO VELKIN_BINARY DATA_FOLDER
# Exit status 77 (skipped) when the display tools are not installed.
set -uo pipefail

scenario=${1:?scenario}
velkin=${2:?velkin binary}
data=${3:?data folder}

for tool in Xvfb jwm xdotool wmctrl xwininfo xprop import /usr/bin/convert; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed (tools/install-deps.sh installs it)"
    exit 77
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/velkin-e2e-XXXXXX")
xvfb_pid="" wm_pid="" game_pid=""

cleanup() {
  for pid in $game_pid $wm_pid $xvfb_pid; do
    kill "$pid" 2>/dev/null
  done
  for pid in $game_pid $wm_pid $xvfb_pid; do
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null
  done
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL ($scenario): $*"
  for f in game.out game.err; do
    [ -s "$work/$f" ] && { echo "--- $f"; tail -n 20 "$work/$f"; }
  done
  exit 1
}

# wait_for SECONDS DESCRIPTION COMMAND...: polls until COMMAND succeeds.
wait_for() {
  local seconds=$1 what=$2
  shift 2
  local deadline=$((SECONDS + seconds))
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -ge $deadline ] && fail "timed out after ${seconds}s waiting for: $what"
    sleep 0.1
  done
}

# ---- the virtual display, its window manager and the game ----

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.err" &
xvfb_pid=$!
wait_for 20 "the virtual display" test -s "$work/display"
export DISPLAY=":$(head -n1 "$work/display")"
screen_w=1280 screen_h=1024

jwm >"$work/jwm.log" 2>&1 &
wm_pid=$!
wait_for 20 "the window manager" wmctrl -m

mkdir "$work/run"
ln -s "$(cd "$data" && pwd)" "$work/run/data"
drivers=wave
# No backend by that name: no audio device can be opened.
[ "$scenario" = silent ] && drivers=no-such-backend
cat >"$work/alsoft.conf" <<EOF
[general]
drivers = $drivers
sample-type = int16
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

# geometry FIELD: a line of xwininfo for the game's window.
geometry() { xwininfo -id "$win" | awk -F: -v k="$1" '$1 ~ k {gsub(/ /, "", $2); print $2}'; }

# Waits until the window has the given client size.
has_size() { [ "$(geometry Width)" = "$1" ] && [ "$(geometry Height)" = "$2" ]; }

is_viewable() { xwininfo -id "$win" | grep -q 'Map State: IsViewable'; }

# check_picture NAME: a screenshot of the window that is not one flat colour
# and not black.
check_picture() {
  local shot="$work/$1.png"
  import -window "$win" "$shot" 2>/dev/null || fail "no screenshot of the window ($1)"
  local stats
  stats=$(/usr/bin/convert "$shot" -format '%k %[fx:mean]' info:) || fail "unreadable screenshot ($1)"
  local colours=${stats% *} mean=${stats#* }
  echo "picture $1: $colours colours, mean brightness $mean"
  [ "$colours" -ge 2 ] || fail "the picture is a single colour ($1)"
  awk -v m="$mean" 'BEGIN { exit !(m > 0.02) }' || fail "the picture is black ($1)"
}

# cpu_percent SECONDS: CPU time of the game's main thread over that long,
# in percent of one core.
cpu_percent() {
  local tick a b
  tick=$(getconf CLK_TCK)
  a=$(awk '{print $14 + $15}' "/proc/$game_pid/task/$game_pid/stat")
  sleep "$1"
  b=$(awk '{print $14 + $15}' "/proc/$game_pid/task/$game_pid/stat")
  echo $(((b - a) * 100 / ($1 * tick)))
}

# expect_clean_exit SECONDS: the game ends by itself with status 0.
expect_clean_exit() {
  local deadline=$((SECONDS + $1))
  while kill -0 "$game_pid" 2>/dev/null; do
    [ $SECONDS -ge $deadline ] && fail "the game is still running $1 s later"
    sleep 0.1
  done
  wait "$game_pid"
  local status=$?
  game_pid=""
  [ "$status" -eq 0 ] || fail "the game exited with status $status"
}

# The sound device wrote a complete file: the RIFF size in the header, which
# the writer fills in only when the device is closed, matches the file.
expect_complete_wav() {
  local wav="$work/sound.wav"
  [ -s "$wav" ] || fail "no sound file was written"
  local size riff
  size=$(stat -c %s "$wav")
  riff=$(od -A n -t u4 -j 4 -N 4 "$wav" | tr -d ' ')
  [ "$riff" -eq $((size - 8)) ] || fail "sound file not finalised (RIFF size $riff, file $size bytes)"
}

expect_no_state_file() {
  [ ! -e "$work/run/.velkinstate" ] || fail "a state file was written"
}

wait_for 20 "the window at 640x480" has_size 640 480
x=$(geometry 'Absolute upper-left X') y=$(geometry 'Absolute upper-left Y')

case "$scenario" in
close)
  # Centred: the window manager may centre the frame, title bar included.
  cx=$((x + 320)) cy=$((y + 240))
  [ ${cx#-} -ge 0 ] && [ $((cx - screen_w / 2)) -le 40 ] && [ $((screen_w / 2 - cx)) -le 40 ] &&
    [ $((cy - screen_h / 2)) -le 40 ] && [ $((screen_h / 2 - cy)) -le 40 ] ||
    fail "window not centred: client at $x,$y"
  sleep 1
  check_picture running
  cpu=$(cpu_percent 3)
  echo "main thread while idle: ${cpu}% of one core"
  [ "$cpu" -lt 30 ] || fail "the idle game keeps its main thread busy (${cpu}%)"
  wmctrl -c "Velkin Game" || fail "wmctrl could not close the window"
  expect_clean_exit 15
  expect_no_state_file
  expect_complete_wav
  ;;
signal)
  sleep 1
  kill -TERM "$game_pid"
  expect_clean_exit 15
  expect_no_state_file
  expect_complete_wav
  ;;
window)
  sleep 1
  is_iconic() { xprop -id "$win" WM_STATE | grep -q 'state: Iconic'; }
  xdotool windowminimize "$win"
  wait_for 10 "the window to be minimised" is_iconic
  wait_for 10 "the state file written on minimising" test -s "$work/run/.velkinstate"
  cpu=$(cpu_percent 2)
  echo "main thread while minimised: ${cpu}% of one core"
  [ "$cpu" -lt 10 ] || fail "the minimised game does not idle (${cpu}%)"

  wmctrl -i -a "$win"
  wait_for 10 "the window to come back" is_viewable
  sleep 1
  check_picture restored

  xdotool key --window "$win" F11
  wait_for 10 "F11 to fill the screen" has_size $screen_w $screen_h
  xdotool key --window "$win" F11
  wait_for 10 "F11 to bring the window back" has_size 640 480
  back_to_place() {
    [ "$(geometry 'Absolute upper-left X')" = "$x" ] && [ "$(geometry 'Absolute upper-left Y')" = "$y" ]
  }
  wait_for 10 "the window back at $x,$y" back_to_place

  xdotool windowminimize "$win"
  wait_for 10 "the window to be minimised again" is_iconic
  kill -INT "$game_pid"
  expect_clean_exit 5
  expect_complete_wav
  ;;
silent)
  sleep 1
  check_picture silent
  grep -q "No audio device" "$work/game.err" || fail "no line about the missing audio device"
  wmctrl -c "Velkin Game" || fail "wmctrl could not close the window"
  expect_clean_exit 15
  [ ! -e "$work/sound.wav" ] || fail "sound was written without a device"
  ;;
*)
  fail "unknown scenario"
  ;;
esac

echo "PASS ($scenario)"
