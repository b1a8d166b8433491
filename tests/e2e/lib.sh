# shellcheck shell=bash
# The stage of the real-window tests, sourced by smoke.sh and play.sh: a
# virtual display (Xvfb) with a small window manager (jwm), the real game
# started in a temporary working directory with software OpenGL and its
# sound written to a WAV file, and the player's hands and eyes (xdotool, and
# eye.py for pictures, sound and the state file).
#
# Every wait polls a condition up to a timeout; every process started here
# is ended by its PID when the script exits, whatever happened.
#
# Use: e2e_begin SCENARIO VELKIN_BINARY DATA_FOLDER, then start_stage and
# start_game. On failure the pictures and output of the run are kept
# in $E2E_ARTIFACTS (default: ./e2e-artifacts/SCENARIO).

E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

e2e_begin() {
  scenario=${1:?scenario}
  velkin=${2:?velkin binary}
  data=${3:?data folder}
  data=$(cd "$data" && pwd)
  local tool
  for tool in Xvfb jwm xdotool wmctrl xwininfo xprop xwd import /usr/bin/convert python3; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "SKIP: $tool is not installed (tools/install-deps.sh installs it)"
      exit 77
    fi
  done
  work=$(mktemp -d "${TMPDIR:-/tmp}/velkin-e2e-XXXXXX")
  run="$work/run"
  mkdir "$run"
  artifacts=${E2E_ARTIFACTS:-$PWD/e2e-artifacts}/$scenario
  xvfb_pid="" wm_pid="" game_pid="" tracer_pid="" win="" loading_watch="" helper_pid=""
  trap e2e_cleanup EXIT
}

e2e_stop_pid() {
  local pid=$1
  [ -n "$pid" ] || return 0
  kill "$pid" 2>/dev/null
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || return 0; sleep 0.1; done
  kill -9 "$pid" 2>/dev/null
}

e2e_cleanup() {
  local pid
  for pid in $loading_watch $helper_pid $game_pid $tracer_pid $wm_pid $xvfb_pid; do e2e_stop_pid "$pid"; done
  # E2E_KEEP=1 keeps the pictures of a passing run too, for a person to see.
  [ -n "${E2E_KEEP:-}" ] && keep_artifacts
  rm -rf "$work"
}

keep_artifacts() {
  rm -rf "$artifacts" && mkdir -p "$artifacts" &&
    cp "$work"/*.png "$work"/*.out "$work"/*.err "$work"/*.log "$artifacts"/ 2>/dev/null
}

note() { echo "[$scenario] $*"; }

fail() {
  echo "FAIL ($scenario): $*"
  local f
  for f in game.out game.err; do
    [ -s "$work/$f" ] && { echo "--- $f"; tail -n 20 "$work/$f"; }
  done
  if [ -n "$win" ] && [ -n "$game_pid" ] && kill -0 "$game_pid" 2>/dev/null; then
    eye shot "$win" --png "$work/at-failure.png" >/dev/null 2>&1
  fi
  keep_artifacts
  [ -d "$artifacts" ] && echo "FAIL: $*" >"$artifacts/failure.txt" &&
    echo "pictures and output kept in $artifacts"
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

# The system's Python, not a version manager's shim, which may take a second
# to start on a busy machine.
E2E_PYTHON=$(command -v /usr/bin/python3 || command -v python3)
eye() { "$E2E_PYTHON" "$E2E_DIR/eye.py" "$@"; }

# ---- the display and its window manager ----

start_stage() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.err" &
  xvfb_pid=$!
  wait_for 20 "the virtual display" test -s "$work/display"
  DISPLAY=":$(head -n1 "$work/display")"
  export DISPLAY
  # shellcheck disable=SC2034  # the screen's size, for the scenarios
  screen_w=1280 screen_h=1024
  for _ in 1 2 3; do
    jwm >>"$work/jwm.log" 2>&1 &
    wm_pid=$!
    wm_ready && return 0
    # Not up: a window manager that died at start is started again.
    kill -0 "$wm_pid" 2>/dev/null && break
    note "the window manager ended at start: $(tail -n 3 "$work/jwm.log")"
  done
  fail "the window manager did not start: $(tail -n 5 "$work/jwm.log")"
}

# wm_ready: within 20 s the window manager answers, or it has ended.
wm_ready() {
  local deadline=$((SECONDS + 20))
  until wmctrl -m >/dev/null 2>&1; do
    kill -0 "$wm_pid" 2>/dev/null || return 1
    [ $SECONDS -ge $deadline ] && return 1
    sleep 0.1
  done
}

# ---- the game ----

# start_game [--no-data | --data DIR] [--sound-driver NAME] [--strace FILE]
#            [--catch-loading] [--arg ARGUMENT]...
# Starts the game in $run (data/ linked in) and waits for its window. With
# --catch-loading a watch for the loading screen starts with the window
# (see caught_loading).
start_game() {
  local game_data=$data driver=wave trace="" catch="" args=()
  while [ $# -gt 0 ]; do
    case $1 in
    --catch-loading) catch=1 ;;
    --arg) args+=("$2"); shift ;;
    --no-data) game_data="" ;;
    --data) game_data=$2; shift ;;
    --sound-driver) driver=$2; shift ;;
    --strace) trace=$2; shift ;;
    *) fail "start_game: unknown option $1" ;;
    esac
    shift
  done
  rm -f "$run/data"
  [ -n "$game_data" ] && ln -s "$game_data" "$run/data"
  wav="$work/sound.wav"
  rm -f "$wav"
  # No dither: silence is exactly zero.
  cat >"$work/alsoft.conf" <<EOF
[general]
drivers = $driver
sample-type = int16
dither = false
[wave]
file = $wav
EOF
  # The loading screen may show for a fraction of a second only (the loop
  # runs ticks back to back while files load): watch from before the start.
  [ -n "$catch" ] && watch_loading ""
  local cmd=("$velkin")
  if [ -n "$trace" ]; then
    command -v strace >/dev/null 2>&1 || { echo "SKIP: strace is not installed"; exit 77; }
    cmd=(strace -f -qq -e trace=openat -o "$trace" "$velkin")
  fi
  cmd+=("${args[@]}")
  (
    cd "$run" &&
    exec env LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_CONF="$work/alsoft.conf" "${cmd[@]}"
  ) >"$work/game.out" 2>"$work/game.err" &
  game_pid=$!
  if [ -n "$trace" ]; then
    # The game is the tracer's child; end that one first at clean-up.
    tracer_pid=$game_pid
    wait_for 20 "the traced game" pgrep -P "$tracer_pid"
    game_pid=$(pgrep -P "$tracer_pid" | head -n1)
  fi
  wait_for 40 'a window named "Velkin Game"' has_window
  win=$(find_window)
  # The window exists before the window manager shows it (at 0,0 until then).
  wait_for 20 "the window to be shown" is_viewable
  xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
  wait_for 20 "the window at 640x480" has_size 640 480
}

# watch_loading [WINDOW]: starts watching for the loading screen, of the
# given window or of the next game window to appear.
watch_loading() {
  local args=()
  [ -n "${1:-}" ] && args=(--win "$1")
  eye catch-loading "${args[@]}" --timeout 60 --save "$work/loading.png" >"$work/watch.log" 2>&1 &
  loading_watch=$!
}

# caught_loading: the watch saw the loading screen. Status 3 when the
# window appeared only after it (a window manager slow to map the window).
caught_loading() {
  wait "$loading_watch"
  local status=$?
  loading_watch=""
  [ $status -eq 3 ] && return 3
  [ $status -eq 0 ] || fail "the loading screen did not show: $(cat "$work/watch.log")"
}

find_window() { xdotool search --name '^Velkin Game$' 2>/dev/null | head -n1; }
has_window() { [ -n "$(find_window)" ]; }

# geometry FIELD: a line of xwininfo for the game's window.
geometry() { xwininfo -id "$win" | awk -F: -v k="$1" '$1 ~ k {gsub(/ /, "", $2); print $2}'; }
has_size() { [ "$(geometry Width)" = "$1" ] && [ "$(geometry Height)" = "$2" ]; }
is_viewable() { xwininfo -id "$win" | grep -q 'Map State: IsViewable'; }
is_iconic() { xprop -id "$win" WM_STATE | grep -q 'state: Iconic'; }

game_running() { [ -n "$game_pid" ] && kill -0 "$game_pid" 2>/dev/null; }

# expect_clean_exit SECONDS: the game ends by itself with status 0.
expect_clean_exit() {
  local deadline=$((SECONDS + $1)) waited=${tracer_pid:-$game_pid}
  while kill -0 "$waited" 2>/dev/null; do
    [ $SECONDS -ge $deadline ] && fail "the game is still running $1 s later"
    sleep 0.1
  done
  wait "$waited"
  local status=$?
  game_pid="" tracer_pid="" win=""
  [ "$status" -eq 0 ] || fail "the game exited with status $status"
}

close_game() {
  wmctrl -i -c "$win" || fail "wmctrl could not close the window"
  expect_clean_exit 20
}

minimise() {
  xdotool windowminimize "$win"
  wait_for 10 "the window to be minimised" is_iconic
}

restore() {
  wmctrl -i -a "$win"
  wait_for 10 "the window to come back" is_viewable
}

# The sound device wrote a complete file: the RIFF size in the header, which
# the writer fills in only when the device is closed, matches the file.
expect_complete_wav() {
  [ -s "$wav" ] || fail "no sound file was written"
  local size riff
  size=$(stat -c %s "$wav")
  riff=$(od -A n -t u4 -j 4 -N 4 "$wav" | tr -d ' ')
  [ "$riff" -eq $((size - 8)) ] || fail "sound file not finalised (RIFF size $riff, file $size bytes)"
}

# ---- eyes ----

# see SCREEN [SECONDS] [--stable]: waits until the window shows the screen
# (loading, menu, game, panel, banner); --stable also waits for it to rest.
see() {
  local screen=$1 seconds=${2:-30}
  shift 2 2>/dev/null || shift $#
  eye wait "$win" "$screen" --timeout "$seconds" --save "$work/last-seen.png" "$@" ||
    fail "the $screen screen did not show"
}

# look FIELD: one fact about the picture now (screen, size, panel, hearts,
# pause-selection).
look() { eye look "$win" | awk -v k="$1" '$1 == k {print $2}'; }

shot() { eye shot "$win" --png "$work/$1.png" >/dev/null || fail "no picture of the window ($1)"; }

# ---- hands ----
# Positions are in virtual units; at the start size of 640x480 they are
# window pixels. Move, pause so that a tick samples the new position, then
# press: the game samples the pointer once per tick.

click() {
  xdotool mousemove --window "$win" "$1" "$2"
  sleep 0.06
  xdotool click 1
}

# A trackpad tap: press and release a few milliseconds apart.
tap() {
  xdotool mousemove --window "$win" "$1" "$2"
  sleep 0.06
  # One xdotool for both, so that the gap is the 5 ms asked for.
  xdotool mousedown 1 sleep 0.005 mouseup 1
}

key() { xdotool key --delay 60 "$@"; }

tap_key() { xdotool keydown "$1" sleep 0.005 keyup "$1"; }

# ---- the state file ----

# (in the working folder, where a game with ./data keeps it, unless a scenario
# sets state_path).
state_file() { echo "${state_path:-$run/.velkinstate}"; }

# state_field NAME [FILE]: a line of eye.py's reading of the state file
# (settings, badges, topD, lastD); fails the test on a bad checksum.
state_field() {
  local file=${2:-$(state_file)} out
  out=$(eye state "$file") || fail "the state file is not valid: $(cat "$file")"
  awk -v k="$1" '$1 == k {$1 = ""; sub(/^ /, ""); print}' <<<"$out"
}

# Numbers counted from 0, as the file lists them.
state_number() { tr '|' '\n' <"$(state_file)" | sed -n "$(($1 + 1))p"; }
