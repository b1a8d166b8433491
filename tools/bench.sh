#!/usr/bin/env bash
# Builds the benchmarks (Release, in build-bench/) and prints one table: tick
# cost, replay against SDL2, idle CPU against a bare window, tick pacing,
# start-up and memory, importing photos and a spreadsheet of words into decks of your own,
# sharing a deck as a deck file and opening one. The window
# parts run in their own virtual display (Xvfb, Mesa's software OpenGL). The
# web part builds the browser game into build-web/ and times first visits of
# it in headless Chromium; the webdecks part times making a deck of 20
# photos there. Timings depend on the machine and its load:
# nothing here passes or fails, it reports.
#
# Usage: tools/bench.sh [--reps N] [--seconds S] [--out FILE] [--parts LIST]
#   --reps N      repetitions of the idle, start-up and web runs (default 3, 5, 3)
#   --seconds S   length of each idle and pacing window (default 10)
#   --out FILE    also write the raw "name value" results to FILE
#   --parts LIST  only these, comma-separated: tick,replay,idle,pacing,startup,import,web,webdecks
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build="$root/build-bench"
reps=3
seconds=10
out=""
parts="tick,replay,idle,pacing,startup,import,web,webdecks"
while [ $# -gt 0 ]; do
  case "$1" in
  --reps) reps=$2; shift 2 ;;
  --seconds) seconds=$2; shift 2 ;;
  --out) out=$2; shift 2 ;;
  --parts) parts=$2; shift 2 ;;
  *) echo "usage: $0 [--reps N] [--seconds S] [--out FILE] [--parts LIST]" >&2; exit 2 ;;
  esac
done

want() { [[ ",$parts," == *",$1,"* ]]; }
native=0
for p in tick replay idle pacing startup; do want $p && native=1; done

# ---- build ----

if [ $native -eq 1 ]; then
bash tools/install-deps.sh
bench_packages=(libbenchmark-dev libsdl2-dev mesa-utils)
missing=()
for p in "${bench_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "Installing for the benchmarks: ${missing[*]}"
  $SUDO apt-get update -q || true
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}" ||
    echo "(could not install them; the parts that need them are skipped)"
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELKIN_TESTS=OFF >/dev/null
cmake --build "$build" --target bench -j2
elif want import; then
# The import alone needs only its own program.
bash tools/install-deps.sh desktop
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELKIN_TESTS=OFF >/dev/null
cmake --build "$build" --target bench_import -j2
fi

# ---- helpers ----

work=$(mktemp -d "${TMPDIR:-/tmp}/velkin-bench-XXXXXX")
results="$work/results"
: >"$results"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do
    for _ in $(seq 30); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

say() { echo "== $*" >&2; }
put() { echo "$1 $2" >>"$results"; }
# Keeps the RESULT lines of a program's output.
collect() { awk '$1 == "RESULT" { print $2, $3 }' >>"$results"; }
# Median of the values recorded under a name.
median() {
  awk -v k="$1" '$1 == k { v[n++] = $2 } END {
    if (n == 0) { print "-"; exit }
    for (i = 0; i < n; i++) for (j = i + 1; j < n; j++) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
    print (n % 2) ? v[int(n / 2)] : (v[n / 2 - 1] + v[n / 2]) / 2 }' "$results"
}
# CPU ticks (user + system) of a process; its name may hold spaces.
cpu_ticks() { sed 's/.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }
hwm_kb() { awk '/^VmHWM:/ { print $2 }' "/proc/$1/status"; }
clk_tck=$(getconf CLK_TCK)
# cpu_pair PID1 PID2 SECONDS: the CPU of both over the same seconds.
cpu_pair() {
  local a1 b1 a2 b2
  a1=$(cpu_ticks "$1")
  b1=$(cpu_ticks "$2")
  sleep "$3"
  a2=$(cpu_ticks "$1")
  b2=$(cpu_ticks "$2")
  awk -v a="$((a2 - a1))" -v b="$((b2 - b1))" -v s="$3" -v t="$clk_tck" \
    'BEGIN { printf "%.2f %.2f\n", a * 100 / (s * t), b * 100 / (s * t) }'
}
stop() {
  kill "$1" 2>/dev/null || true
  local gone=0
  for _ in $(seq 50); do kill -0 "$1" 2>/dev/null || { gone=1; break; }; sleep 0.1; done
  [ $gone -eq 1 ] || kill -9 "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
  local keep=()
  for p in "${pids[@]}"; do [ "$p" = "$1" ] || keep+=("$p"); done
  pids=("${keep[@]}")
}
find_window() { xdotool search --name "^$1\$" 2>/dev/null | head -n1 || true; }
wait_window() {
  local w=""
  for _ in $(seq 300); do
    w=$(find_window "$1")
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.1
  done
  return 1
}

machine() {
  echo "date: $(date '+%Y-%m-%d %H:%M %Z')"
  echo "cpu: $(nproc) cores, $(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)"
  echo "load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"
}
machine >"$work/machine"

# ---- 1. tick cost, headless ----

if want tick && [ -x "$build/bench/bench_tick" ]; then
  say "tick cost"
  "$build/bench/bench_tick" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_color=false | tee "$work/tick.txt" | grep -v '^RESULT' >&2
  collect <"$work/tick.txt"
fi

# ---- 5b. loader file times, headless ----

if want startup; then
  say "loader file times"
  "$build/bench/bench_assets" | tee "$work/assets.txt" | grep -v '^RESULT' >&2
  collect <"$work/assets.txt"
fi

# ---- 7. importing photos into a deck, headless ----

if want import && [ -x "$build/bench/bench_import" ]; then
  say "import: making 20 photos of 4000 by 3000 (JPEG, quality 90)"
  "$build/bench/bench_import" make "$work/photos" 20 4000 3000 | collect
  # Each import in a fresh process, so its peak memory is its own. (Decoding
  # whole, to see what decoding scaled saves, is gone: a photo held whole and
  # turned does not fit in a picture's share of memory.)
  for rep in $(seq "$reps"); do
    say "import, run $rep of $reps"
    rm -rf "$work/decks"
    "$build/bench/bench_import" import "$work/photos" "$work/decks" | collect
  done
  # The last deck of the 20 photos shared as a deck file, then opened
  # where no deck is, as often.
  for rep in $(seq "$reps"); do
    say "a deck of 20 photos as a deck file, run $rep of $reps"
    rm -f "$work/Photos.velkdeck"
    "$build/bench/bench_import" export "$work/decks/photos" "$work/Photos.velkdeck" | collect
  done
  for rep in $(seq "$reps"); do
    say "that deck file opened, run $rep of $reps"
    rm -rf "$work/opened"
    "$build/bench/bench_import" open "$work/Photos.velkdeck" "$work/opened" | collect
  done
  rm -rf "$work/opened" "$work/Photos.velkdeck"
  say "import: one picture at a time"
  "$build/bench/bench_import" pictures "$work/photos" | collect
  rm -rf "$work/photos"
  # What a folder of large pictures costs in memory: 16-bit PNGs of 5000 by
  # 5000 that pack to a few hundred kB, which a decoder may not keep whole.
  say "import: making 20 PNGs of 5000 by 5000, 16 bits a channel"
  "$build/bench/bench_import" make-png "$work/pngs" 20 5000 5000 | collect
  for rep in $(seq "$reps"); do
    say "import of the PNGs, run $rep of $reps"
    rm -rf "$work/decks"
    "$build/bench/bench_import" import "$work/pngs" "$work/decks" png16 | collect
  done
  # A cancel a second into that import: how long until it has stopped.
  for rep in $(seq "$reps"); do
    say "import of the PNGs cancelled after 1 s, run $rep of $reps"
    rm -rf "$work/decks"
    "$build/bench/bench_import" cancel "$work/pngs" "$work/decks" 1000 | collect || true
  done
  rm -rf "$work/pngs" "$work/decks"
  # A deck of 20 word pairs from a spreadsheet alone: words set with Pango.
  "$build/bench/bench_import" make-words "$work/Vocabulary.csv"
  for rep in $(seq "$reps"); do
    say "a deck of 20 word pairs, run $rep of $reps"
    rm -rf "$work/decks"
    "$build/bench/bench_import" import "$work/Vocabulary.csv" "$work/decks" words | collect
  done
  rm -rf "$work/decks"
fi

# ---- the window parts ----

have_x=1
for tool in Xvfb xdotool; do command -v "$tool" >/dev/null || have_x=0; done
if [ $native -eq 0 ]; then
  :
elif [ $have_x -eq 1 ] && [ -x "$build/velkin" ]; then
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.err" &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -n1 "$work/display")"
  export LIBGL_ALWAYS_SOFTWARE=1
  # Sound goes to OpenAL's null device: the mixer runs as with a real one.
  printf '[general]\ndrivers = null\n' >"$work/alsoft.conf"
  export ALSOFT_CONF="$work/alsoft.conf"
  echo "renderer: $(glxinfo -B 2>/dev/null | awk -F': ' '/OpenGL renderer/ { print $2 }'), $(glxinfo -B 2>/dev/null | awk -F': ' '/OpenGL core profile version/ { print $2 }')" >>"$work/machine"

  # ---- 2. replay against SDL2 ----
  if want replay && [ -x "$build/bench/bench_replay" ]; then
    say "replay: ours against SDL2"
    "$build/bench/bench_replay" 2>"$work/replay.err" | tee "$work/replay.txt" >&2
    collect <"$work/replay.txt"
  fi

  # ---- 3 and 6. idle CPU against the floor, and memory ----
  mkdir -p "$work/run"
  ln -s "$root/data" "$work/run/data"
  # The floor and the game run side by side and are measured over the same
  # seconds, so that both see the same load from the rest of the machine.
  for rep in $(seq "$reps"); do
    want idle || break
    say "idle CPU, round $rep of $reps"
    "$build/bench/bench_floor" >/dev/null 2>&1 &
    floor=$!
    pids+=($floor)
    wait_window "Velkin Floor" >/dev/null
    rm -f "$work/run/.velkinstate"
    (cd "$work/run" && exec "$build/velkin") >"$work/game.out" 2>&1 &
    game=$!
    pids+=($game)
    win=$(wait_window "Velkin Game")
    sleep 3  # the loader, then the menu slides in
    read -r a b < <(cpu_pair $floor $game "$seconds")
    put idle_floor_menu_pct "$a"
    put idle_menu_pct "$b"
    put hwm_menu_kb "$(hwm_kb $game)"
    # The middle difficulty button, in window pixels (scale 1).
    xdotool mousemove --window "$win" 256 336 click 1
    # The first seconds of a game: cards rise, the board turns, the game
    # shows the sequence.
    sleep 1
    read -r a b < <(cpu_pair $floor $game "$seconds")
    put idle_floor_game_pct "$a"
    put idle_game_pct "$b"
    # Then the board waits for the player's picks, the hint glowing.
    read -r a b < <(cpu_pair $floor $game "$seconds")
    put idle_floor_wait_pct "$a"
    put idle_wait_pct "$b"
    put hwm_game_kb "$(hwm_kb $game)"
    stop $game
    stop $floor
  done

  # ---- 4. pacing, and the busiest game's memory ----
  if [ -x "$build/bench/velkin_timed" ]; then
    for load in none busy; do
      want pacing || break
      spinner=""
      if [ $load = busy ]; then
        # A second process keeps the other core busy.
        bash -c 'while :; do :; done' &
        spinner=$!
        pids+=($spinner)
      fi
      for scene in menu game; do
        say "pacing: $scene, other core $load"
        (cd "$work/run" && exec "$build/bench/velkin_timed" pacing $scene "$seconds") 2>/dev/null |
          awk -v s="_$load" '$1 == "RESULT" { print $2 s, $3 }' >>"$results"
      done
      [ -n "$spinner" ] && stop "$spinner"
    done

    # ---- 5. start-up ----
    for rep in $(seq $((reps + 2))); do
      want startup || break
      say "start-up, run $rep"
      (cd "$work/run" && t0=$(date +%s%N) && exec "$build/bench/velkin_timed" startup "$t0") \
        2>/dev/null | collect
      # The same for a bare window: what opening a window costs here.
      (t0=$(date +%s%N) && exec "$build/bench/bench_floor" 0.2 "$t0") 2>/dev/null | collect
    done
  fi
else
  echo "(no Xvfb or xdotool: the window parts are skipped)" >&2
fi
# ---- 7. the browser game: first visits ----

if want web || want webdecks; then
  bash tools/install-deps.sh web
  bash tools/build-web.sh "$root/build-web" >&2
  deps="$build/web-node"
  if [ ! -d "$deps/node_modules/playwright-core" ] ||
    ! cmp -s tests/web/package-lock.json "$deps/package-lock.json"; then
    mkdir -p "$deps"
    cp tests/web/package.json tests/web/package-lock.json "$deps/"
    (cd "$deps" && npm ci --no-audit --no-fund --loglevel=error) >&2
  fi
  echo "browser: $(chromium --version 2>/dev/null | head -n1), software WebGL (--disable-gpu)" >>"$work/machine"
fi
if want web; then
  say "the browser game: the cost of a tick in its wasm (Node.js)"
  # Debian's emscripten runs its JavaScript tools with Debian's Node.js modules.
  NODE_PATH=/usr/share/nodejs cmake --build "$root/build-web" --target velkin_web_tick -j2 >&2
  # This emscripten fetches its wasm with fetch() where there is one; Node's
  # cannot open files.
  node --no-experimental-fetch "$root/build-web/velkin_web_tick.js" "$root/data" | collect
  say "the browser game: first visits (about 3 minutes a round on Slow 4G)"
  NODE_PATH="$deps/node_modules" node bench/web_bench.js "$root/build-web/site" --reps "$reps" |
    collect
fi
# ---- 8. the browser game: a deck of your own ----

if want webdecks; then
  say "the browser game: a deck of 20 photos of 4000 by 3000, chosen through the picker"
  NODE_PATH="$deps/node_modules" node bench/web_decks_bench.js "$root/build-web/site" --reps "$reps" | collect
fi
echo "load average at end: $(cut -d' ' -f1-3 /proc/loadavg)" >>"$work/machine"
[ -n "$out" ] && cp "$results" "$out"

# ---- the table ----

m() { median "$1"; }
# fmt VALUE FORMAT: "-" stays "-".
fmt() { [ "$1" = "-" ] && echo "-" || awk -v v="$1" -v f="$2" 'BEGIN { printf f, v }'; }
pct_budget() { [ "$1" = "-" ] && echo "-" || awk -v v="$1" 'BEGIN { printf "%.3f %%", v / 16666.7 * 100 }'; }
verdict() { # verdict EXPR-WITH-x VALUE
  [ "$2" = "-" ] && { echo "-"; return; }
  awk -v x="$2" "BEGIN { exit !($1) }" && echo "met" || echo "MISSED"
}
ratio() {
  if [ "$1" = "-" ] || [ "$2" = "-" ]; then echo "-"; return; fi
  awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'
}

echo
cat "$work/machine"
echo
printf '| %-44s | %-34s | %-22s | %-6s |\n' "Measure" "Result" "Target" "Met"
printf '|%s|%s|%s|%s|\n' "$(printf -- '-%.0s' {1..46})" "$(printf -- '-%.0s' {1..36})" "$(printf -- '-%.0s' {1..24})" "$(printf -- '-%.0s' {1..8})"
row() { printf '| %-44s | %-34s | %-22s | %-6s |\n' "$1" "$2" "$3" "$4"; }

if [ $native -eq 1 ]; then
t=$(m BM_MenuTick_us); row "1. tick, main menu (headless)" "$(fmt "$t" '%.2f us') = $(pct_budget "$t")" "< 0.5 % of 16.7 ms" "$(verdict 'x < 83.3' "$t")"
t=$(m BM_BusiestGameTick_us); row "1. tick, busiest game (headless)" "$(fmt "$t" '%.2f us') = $(pct_budget "$t")" "< 0.5 % of 16.7 ms" "$(verdict 'x < 83.3' "$t")"
row "   records; allocations per tick" "menu $(fmt "$(m BM_MenuTick_records)" %d), $(fmt "$(m BM_MenuTick_allocs_per_tick)" %.0f); game $(fmt "$(m BM_BusiestGameTick_records)" %d), $(fmt "$(m BM_BusiestGameTick_allocs_per_tick)" %.0f)" "" ""
r=$(m replay_ratio)
row "2. replay 2499 records, ours / SDL2 (wall)" "$(fmt "$(m replay_ours_ms)" '%.1f') / $(fmt "$(m replay_sdl_ms)" '%.1f ms') = $(fmt "$r" %.2f)" "<= 1.00" "$(verdict 'x <= 1.0' "$r")"
row "   same, paired per round; CPU time" "$(fmt "$(m replay_paired_ratio)" %.2f); CPU $(fmt "$(m replay_ours_cpu_ms)" %.1f) / $(fmt "$(m replay_sdl_cpu_ms)" '%.1f ms') = $(fmt "$(m replay_cpu_ratio)" %.2f)" "" ""
row "   empty list (clear + present)" "$(fmt "$(m replay_ours_empty_ms)" '%.2f') / $(fmt "$(m replay_sdl_empty_ms)" '%.2f ms')" "" ""
for scene in menu game wait; do
  f=$(m idle_floor_${scene}_pct); v=$(m idle_${scene}_pct); r=$(ratio "$v" "$f")
  case $scene in
  menu) what="main menu" ;;
  game) what="game, its first ${seconds} s" ;;
  wait) what="game, waiting for picks" ;;
  esac
  row "3. CPU, $what / floor" "$(fmt "$v" '%.1f') / $(fmt "$f" '%.1f %%') = $r x" "<= 1.5 x floor" "$(verdict 'x <= 1.5' "$r")"
done
for load in none busy; do
  for scene in menu game; do
    n=$(m pacing_${scene}_ticks_$load); p=$(m pacing_${scene}_p99_ms_$load)
    ok=$(awk -v n="$n" -v p="$p" 'BEGIN { if (n == "-" || p == "-") print "-"; else print (n >= 599 && n <= 601 && p <= 18.7 && p >= 14.7) ? "met" : "MISSED" }')
    row "4. pacing, $scene, other core $load" "$n ticks; $(fmt "$(m pacing_${scene}_median_ms_$load)" %.2f) / $(fmt "$p" %.2f) / $(fmt "$(m pacing_${scene}_max_ms_$load)" '%.2f ms')" "600 +-1; p99 16.7 +-2" "$ok"
  done
done
s=$(m startup_menu_frame_ms)
row "5. start-up, exec to first menu frame" "$(fmt "$s" '%.0f ms') (window $(fmt "$(m startup_window_ms)" '%.0f'), first frame $(fmt "$(m startup_first_frame_ms)" '%.0f'))" "<= 700 ms (550 + 150)" "$(verdict 'x <= 700' "$s")"
row "   a bare window: exec to first frame" "$(fmt "$(m floor_first_frame_ms)" '%.0f ms')" "" ""
# What the game adds to opening a window here: its own start, the loader.
b=$(m floor_first_frame_ms)
d=$([ "$s" = "-" ] || [ "$b" = "-" ] && echo "-" || awk -v s="$s" -v b="$b" 'BEGIN { printf "%.1f", s - b }')
row "   the same less the bare window" "$(fmt "$d" '%.0f ms')" "(<= 700 ms)" "$(verdict 'x <= 700' "$d")"
row "   loader file time, levels 1 / 2 / 4" "$(fmt "$(m load_total_l1_ms)" %.0f) / $(fmt "$(m load_total_l2_ms)" %.0f) / $(fmt "$(m load_total_l4_ms)" '%.0f ms')" "" ""
row "   slowest stage, levels 1 / 2 / 4" "$(fmt "$(m load_worst_l1_ms)" %.0f) / $(fmt "$(m load_worst_l2_ms)" %.0f) / $(fmt "$(m load_worst_l4_ms)" '%.0f ms')" "" ""
row "6. peak resident (VmHWM), menu / game" "$(fmt "$(m hwm_menu_kb)" '%.0f') / $(fmt "$(m hwm_game_kb)" '%.0f kB')" "report" ""
row "   busiest game (timed harness)" "$(fmt "$(m hwm_timed_game_end_kb_none)" '%.0f kB')" "report" ""
fi
if want import; then
w=$(m import_scaled_wall_ms); x=$(m import_scaled_extra_kb)
row "7. import 20 photos of 4000x3000, 2 threads" "$(fmt "$w" '%.0f ms') (CPU $(fmt "$(m import_scaled_cpu_ms)" '%.0f ms')), peak +$(fmt "$x" '%.0f kB')" "<= 1000 ms, <= 100 MB" "$(awk -v w="$w" -v x="$x" 'BEGIN { if (w == "-" || x == "-") print "-"; else print (w <= 1000 && x <= 102400) ? "met" : "MISSED" }')"
row "   per picture: read / decode / faces" "$(fmt "$(m picture_scaled_read_ms)" %.1f) / $(fmt "$(m picture_scaled_decode_ms)" %.1f) / $(fmt "$(m picture_scaled_prepare_ms)" '%.1f ms'); $(fmt "$(m picture_scaled_decoded_kb)" '%.0f kB')" "" ""
x=$(m import_png16_extra_kb)
row "7. import 20 PNGs of 5000x5000, 16 bits" "$(fmt "$(m import_png16_wall_ms)" '%.0f ms') (CPU $(fmt "$(m import_png16_cpu_ms)" '%.0f ms')), peak +$(fmt "$x" '%.0f kB')" "<= 100 MB" "$(verdict 'x <= 102400' "$x")"
c=$(m import_cancel_ms)
row "   cancelled after 1 s: stopped within" "$(fmt "$c" '%.0f ms')" "<= 500 ms" "$(verdict 'x <= 500' "$c")"
w=$(m import_words_wall_ms)
row "7. a deck of 20 word pairs (.csv alone)" "$(fmt "$w" '%.0f ms') (CPU $(fmt "$(m import_words_cpu_ms)" '%.0f ms'))" "<= 500 ms" "$(verdict 'x <= 500' "$w")"
w=$(m deckfile_export_wall_ms); x=$(m deckfile_kb)
row "7. a deck of 20 photos shared as a deck file" "$(fmt "$w" '%.0f ms'), $(fmt "$x" '%.0f kB')" "<= 300 ms, <= 1 MB" "$(awk -v w="$w" -v x="$x" 'BEGIN { if (w == "-" || x == "-") print "-"; else print (w <= 300 && x <= 1024) ? "met" : "MISSED" }')"
w=$(m deckfile_open_wall_ms)
row "   that deck file opened" "$(fmt "$w" '%.0f ms') (CPU $(fmt "$(m deckfile_open_cpu_ms)" '%.0f ms'))" "<= 300 ms" "$(verdict 'x <= 300' "$w")"
fi
if want web; then
  kb() { [ "$1" = "-" ] && echo "-" || awk -v v="$1" 'BEGIN { printf "%.2f MB", v / 1e6 }'; }
  sec() { [ "$1" = "-" ] && echo "-" || awk -v v="$1" 'BEGIN { printf "%.1f s", v / 1000 }'; }
  for cond in local cpu4 slow4g slow4g_cpu4; do
    case $cond in
    local) what="local" ;;
    cpu4) what="local, CPU x4" ;;
    slow4g) what="Slow 4G" ;;
    slow4g_cpu4) what="Slow 4G, CPU x4" ;;
    esac
    for win in w640 w1280 phone; do
      k="web_${cond}_${win}"
      b=$(m ${k}_bytes); f=$(m ${k}_first_ms); g=$(m ${k}_game_first_ms); t=$(m ${k}_menu_ms)
      target=""; ok=""
      case "$cond/$win" in
      local/w640) target="bytes <= 0.8 MB"; ok=$(verdict 'x <= 800000' "$b") ;;
      local/w1280 | local/phone) target="bytes <= 1.5 MB"; ok=$(verdict 'x <= 1500000' "$b") ;;
      cpu4/phone) target="menu <= 4 s"; ok=$(verdict 'x <= 4000' "$t") ;;
      slow4g/phone) target="first frame <= 2 s"; ok=$(verdict 'x <= 2000' "$f") ;;
      slow4g_cpu4/phone) target="menu <= 12 s"; ok=$(verdict 'x <= 12000' "$t") ;;
      esac
      row "7. web, $what, ${win#w}" "$(kb "$b"); $(sec "$f") ($(sec "$g")); $(sec "$t")" "$target" "$ok"
    done
  done
  row "7. web, tick in the wasm, menu / busiest" "$(fmt "$(m web_tick_menu_us)" '%.2f') / $(fmt "$(m web_tick_busiest_us)" '%.2f us')" "" ""
  row "7. web, cached visit offline, 640x480, menu" "$(sec "$(m web_cached_offline_w640_menu_ms)")" "no slower than 1.4 s" \
    "$(verdict 'x <= 1400' "$(m web_cached_offline_w640_menu_ms)")"
fi
if want webdecks; then
  for rate in 1 4; do
    t=$(m web_decks_cpu${rate}_ms); f=$(m web_decks_cpu${rate}_longest_frame_ms)
    target=""; ok=""
    if [ $rate = 1 ]; then
      target="<= 3 s; frames <= 50 ms"
      ok=$(awk -v t="$t" -v f="$f" 'BEGIN { if (t == "-" || f == "-") print "-"; else print (t <= 3000 && f <= 50) ? "met" : "MISSED" }')
    fi
    row "8. web deck of 20 photos, CPU x$rate" "$(fmt "$t" '%.0f ms'); frame $(fmt "$f" '%.0f ms') ($(fmt "$(m web_decks_cpu${rate}_frames_over_50)" %.0f) > 50)" "$target" "$ok"
  done
fi
echo
echo "Pacing columns: ticks in ${seconds} s; interval median / p99 / max."
echo "CPU: of the whole process (user + system), % of one core over ${seconds} s, median of $reps;"
echo "the floor window runs beside the game and is measured over the same seconds."
echo "Import: wall time of the whole import (read, decode, card faces, sheets, files synced),"
echo "median of $reps, and the CPU time of all its threads; peak = VmHWM less VmRSS before. Per picture: one core, mean of 20;"
echo "the last figure is the decoded picture's size in memory."
echo "Web columns: bytes on the wire before the menu; first frame (the game's first frame); menu;"
echo "from the start of navigation, median of $reps, fresh profile, no service worker."
echo "Web deck: from the photos chosen to the deck in the deck box (the name proposed, kept); the"
echo "longest gap between two animation frames of the page meanwhile, and how many were over 50 ms."
