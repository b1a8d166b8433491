#!/usr/bin/env bash
# Runs the real game in a virtual display with a small window manager and
# sound written to a WAV file, and checks what a player would see:
#   close   the window appears centred at 640x480 with a picture and the
#           game's icon in its three sizes; closing it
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

source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
start_stage
driver=wave
# No backend by that name: no audio device can be opened.
[ "$scenario" = silent ] && driver=no-such-backend
start_game --sound-driver "$driver"
x=$(geometry 'Absolute upper-left X') y=$(geometry 'Absolute upper-left Y')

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

expect_no_state_file() {
  [ ! -e "$run/.velkinstate" ] || fail "a state file was written"
}

case "$scenario" in
close)
  # Centred: the window manager may centre the frame, title bar included.
  cx=$((x + 320)) cy=$((y + 240))
  [ ${cx#-} -ge 0 ] && [ $((cx - screen_w / 2)) -le 40 ] && [ $((screen_w / 2 - cx)) -le 40 ] &&
    [ $((cy - screen_h / 2)) -le 40 ] && [ $((screen_h / 2 - cy)) -le 40 ] ||
    fail "window not centred: client at $x,$y"
  icons=$(xprop -id "$win" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' ')
  echo "window icons: $icons"
  [ "$icons" = "Icon (32 x 32) Icon (64 x 64) Icon (128 x 128) " ] || fail "not the game's icon: ${icons:-none}"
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
  xdotool windowminimize "$win"
  wait_for 10 "the window to be minimised" is_iconic
  wait_for 10 "the state file written on minimising" test -s "$run/.velkinstate"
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
