#!/usr/bin/env bash
# Plays the real game in a virtual display through what a player has: the
# picture, the mouse, the keyboard and the speakers (a WAV file).
#   startup   the loading screen, then the main menu; the first output line
#             is the empty state string of a first run
#   perfect   a player with perfect memory wins five rounds in a row (hard:
#             shuffles and new pairs after every round, no hints), then
#             quits through the pause panel; the state file holds the score
#             and the badge, and the next start loads every block
#   lose      a round won, then wrong picks lose three hearts (hard); the
#             game goes back to the menu by itself and records the score
#   keyboard  choose a difficulty with the arrows, start with the action key,
#             pause with Escape, move through the pause panel with the
#             arrows, quit with the action key; the score enters the table
#   minimise  minimising a game writes the state file at once; restoring
#             shows the pause panel fully open, and resume works, with sound
#   resize    800x600 reloads every picture from the "-hd" files behind the
#             loading screen and brings the menu back at the new size;
#             1240x700 (wider than 1230) loads the "-hd2" files
#   sound     card and click sounds are heard while effects are on; switched
#             off in the menu, the switch and a whole game are silent;
#             switched on again, the click is heard
#   settings  a chosen deck survives minimise, close and restart; a choice
#             followed by closing the window does not
#   damaged   one edited score: that table is reset with a message, the
#             settings, badges and other tables load
#   nodata    with no data folder, and with a broken one, the game starts,
#             plays a game through the keyboard, saves (with no data, in
#             the player's home) and closes cleanly
#   quick     taps (press and release a few milliseconds apart) press a
#             button and pick cards; quick key taps pause and quit
#   keys      a whole game at Hard with the keyboard alone, not one pointer
#             event: the arrows bring the card cursor to each card, space
#             picks; five rounds won, then three lost end the game, and the
#             score is recorded
#   menukeys  Tab brings the focus ring to the deck button, the action key
#             opens the deck box, the arrows and the action key choose a
#             deck; the arrows take the ring to the sound switch and the
#             action key turns it off; minimising saves both
#   focus     another window taking the focus mid-round opens the pause
#             panel fully at once, without writing the state file
#   owndeck   a folder of pictures dropped on the window (a real XDND drop)
#             becomes a deck; chosen in the deck box, its pictures are on the
#             board at all three levels and after a restart; renamed by
#             keys, typed in the window; removed by keys, the built-in deck
#             is back
#   pairs     a folder with a pairs file (pictures with words in three
#             scripts) dropped on the window becomes a deck of pairs; the
#             deck box shows its Japanese name; at Normal the board shows
#             pictures and words, and picking the other face of each card
#             the game turns up wins the round
#   ownpicker the deck box's Add tile: with no session bus it shows how to
#             add pictures; with a file chooser portal (a stand-in on a
#             private bus, VELKIN_FAKE_PORTAL) the pictures picked there
#             become a deck
#   travel    the share mark on a deck in the deck box writes it as a deck
#             file in the documents folder of the player's home; the game
#             started with that file where no deck is yet adds the deck,
#             with the file's identity, and a round with it is won
# Usage: play.sh SCENARIO VELKIN_BINARY DATA_FOLDER
# Exit status 77 (skipped) when the display tools are not installed.
set -uo pipefail

source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
start_stage

# The 640x480 window is the virtual screen at scale 1: positions below are
# window pixels as well as virtual units.
W=640
NORMAL="256 336"            # difficulty buttons at rest: (0.4W, 0.7H)
HARD="384 336"              # (0.6W, 0.7H)
SOUND_BUTTON="320 32"       # the menu's sound switch
SOUND_ICON="288 0 352 64"   # its picture, 64 by 64
DECK_BUTTON="602 38"        # W - 38
DECK_BOX="578 6 626 70"     # the deck button's picture, 48 by 64
PAUSE_ICON="16 16"
PANEL_REST=248              # the pause panel opened by the icon rests here
QUIT="180 184"              # W/2 - 140, P - 64
deck_preview() { echo $((W - 224 + 64 * (($1 - 1) % 4))) $((36 + 72 * (($1 - 1) / 4))); }

menu_at_rest() { see menu 40 --stable; }

# differs A B X0 Y0 X1 Y1 / same_region ...: two saved pictures over a box
# (virtual units) differ clearly in more than 2 % of it / in less than 1 %
# (the game draws the same picture the same way to the pixel).
differs() {
  local d
  d=$(eye compare "$@")
  awk -v d="$d" 'BEGIN { exit !(d > 0.02) }' || { note "only $d of the box differs"; return 1; }
}
same_region() {
  local d
  d=$(eye compare "$@")
  awk -v d="$d" 'BEGIN { exit !(d < 0.01) }' || { note "$d of the box differs"; return 1; }
}

# The game screen after a difficulty button or the action key.
game_started() { see game 20; }

# Pauses with the icon and quits through the panel; the banner then runs and
# the menu comes back.
pause_and_quit() {
  # shellcheck disable=SC2086
  click $PAUSE_ICON
  eye panel-at "$win" $PANEL_REST --timeout 10 || fail "the pause panel did not open"
  # shellcheck disable=SC2086
  click $QUIT
  see banner 10
  menu_at_rest
}

no_panel() { [ "$(look panel)" = none ]; }
state_is_not() { [ "$(cat "$(state_file)")" != "$1" ]; }
# The deck in the folder named $1 is the remembered choice, by its identity.
chosen_is() { [ -s "$run/decks/$1/deck.id" ] && grep -qxF "$(cat "$run/decks/$1/deck.id")" "$run/decks/.chosen"; }

wait_state_file() {
  wait_for "${1:-20}" "the state file" test -s "$(state_file)"
}

# expect_recorded DIFFICULTY SCORE: the score is the newest last-ten entry
# and leads the top ten (every earlier entry being lower).
expect_recorded() {
  local last top
  last=$(state_field "last$1") top=$(state_field "top$1")
  [ "${last%% *}" = "$2" ] || fail "newest last-ten score of difficulty $1 is ${last%% *}, expected $2 (last ten: $last)"
  [ "${top%% *}" = "$2" ] || fail "best score of difficulty $1 is ${top%% *}, expected $2 (top ten: $top)"
  note "difficulty $1: score $2 recorded (last ten: $last)"
}

expect_output() {
  grep -qxF "$1" "$work/game.out" || fail "no line \"$1\" on standard output"
}

# ---------------------------------------------------------------- scenarios

scenario_startup() {
  local attempt
  for attempt in 1 2 3; do
    start_game --catch-loading
    caught_loading && break
    # Shown only after loading: start again, as a first run again.
    [ $attempt -eq 3 ] && fail "the window showed only after the loading screen, three times"
    note "the window manager showed the window late; starting again"
    close_game
    rm -f "$(state_file)"
  done
  menu_at_rest
  [ -s "$work/game.out" ] || fail "nothing on standard output"
  [ -z "$(head -n1 "$work/game.out")" ] ||
    fail "the first line is not the empty state string of a first run: $(head -n1 "$work/game.out")"
  ! grep -q 'Loaded\|Invalid' "$work/game.out" || fail "a first run reports loading a state"
  [ ! -e "$(state_file)" ] || fail "a state file was written at start"
  close_game
  [ ! -e "$(state_file)" ] || fail "closing the window wrote a state file"
}

scenario_perfect() {
  start_game
  menu_at_rest
  # shellcheck disable=SC2086
  click $HARD
  game_started
  local score
  score=$(eye play "$win" --plan win,win,win,win,win --difficulty 3 --shots "$work") ||
    fail "the perfect player did not win every round"
  note "five rounds won, score $score"
  pause_and_quit
  wait_state_file
  expect_recorded 3 "$score"
  # The combo reached 14: the 10-in-a-row badge.
  [ "$(state_field badges)" = "1 0 0 0 0 0 0 0" ] || fail "badges saved: $(state_field badges)"
  close_game

  # The next start reads back every block.
  start_game
  menu_at_rest
  local line
  for line in "Settings Loaded" "Badges Loaded" "Highscore 0 Loaded" "Highscore 1 Loaded" "Highscore 2 Loaded"; do
    expect_output "$line"
  done
  ! grep -q Invalid "$work/game.out" || fail "a block did not load: $(grep Invalid "$work/game.out")"
  close_game
}

scenario_lose() {
  start_game
  menu_at_rest
  # shellcheck disable=SC2086
  click $HARD
  game_started
  # One round won, then three lost: every pick the twin of the wrong card.
  local score
  score=$(eye play "$win" --plan win,lose,lose,lose --difficulty 3 --shots "$work") ||
    fail "the rounds did not go as planned"
  see banner 15
  menu_at_rest
  wait_state_file
  expect_recorded 3 "$score"
  close_game
}

scenario_keyboard() {
  # Scores from earlier games, so that the new one is seen to enter.
  eye make-state >"$(state_file)"
  local before last1
  before=$(cat "$(state_file)")
  last1=$(state_field last1)
  start_game
  menu_at_rest
  # Left selects the easy difficulty: its mark moves onto the easy button.
  eye shot "$win" --xwd "$work/normal.xwd" >/dev/null
  key Left
  wait_for 5 "the selection mark on the easy button" mark_moved "$work/normal.xwd"
  key space
  game_started
  key Escape
  eye panel-at "$win" $PANEL_REST --timeout 10 || fail "Escape did not open the pause panel"
  expect_selection resume
  key Right
  expect_selection sound
  key Left
  expect_selection resume
  key Left
  expect_selection quit
  [ "$(cat "$(state_file)")" = "$before" ] || fail "the state file changed before the end of the game"
  key Return
  see banner 10
  menu_at_rest
  wait_wrote_state "$before"
  # The game's score, 0, entered the easy table as its newest game.
  [ "$(state_field last1)" = "0 ${last1% *}" ] ||
    fail "last ten of difficulty 1: $(state_field last1), expected 0 before $last1"
  close_game
}

# mark_moved SHOT: the easy button (0.2W, 0.7H) looks different from SHOT.
mark_moved() {
  eye shot "$win" --xwd "$work/now.xwd" >/dev/null
  differs "$1" "$work/now.xwd" 80 288 176 384
}

wait_wrote_state() {
  wait_for 20 "the state file written" state_is_not "$1"
}

# expect_selection ENTRY: the selection ring of the pause panel is there.
expect_selection() {
  local deadline=$((SECONDS + 5)) seen
  while :; do
    seen=$(look pause-selection)
    [ "$seen" = "$1" ] && return 0
    [ $SECONDS -ge $deadline ] && fail "the selection ring is at \"$seen\", expected \"$1\""
    sleep 0.05
  done
}

scenario_minimise() {
  start_game
  menu_at_rest
  # shellcheck disable=SC2086
  click $NORMAL
  game_started
  [ ! -e "$(state_file)" ] || fail "a state file before minimising"
  minimise
  wait_for 5 "the state file written on minimising" test -s "$(state_file)"
  state_field settings >/dev/null
  restore
  # Fully open at once, centred at half the height: no slide.
  eye panel-at "$win" 240 --timeout 10 --first --save "$work/restored.png" ||
    fail "the pause panel was not fully open after restoring"
  shot restored
  # The sound comes back with the window: the resume entry clicks.
  local t
  t=$(at)
  click 320 240
  expect_sound "$t" "$(plus "$t" 0.7)" heard "the click of the resume entry after restoring"
  wait_for 5 "the pause panel to close after resume" no_panel
  see game 5
  close_game
}

# opened TRACE NAME [FROM]: how often the traced game opened the data file,
# counting trace lines from line FROM on.
opened() { tail -n +"${3:-1}" "$1" | grep -cF "\"./data/$2\""; }
trace_lines() { wc -l <"$1"; }

scenario_resize() {
  local trace="$work/trace.txt"
  start_game --strace "$trace"
  menu_at_rest
  eye shot "$win" --xwd "$work/menu-640.xwd" >/dev/null
  local images="BG_01 BadgesA Deck_01 Pick heart logo menu parts common/icons common/Buttons common/dpad common/icade common/TamselLogo fonts/editundo"
  local name from
  # A 640x480 window is wider than 630: the "-hd" level already.
  for name in $images; do
    [ "$(opened "$trace" "$name-hd.png")" -ge 1 ] || fail "$name-hd.png was not loaded at start"
  done

  from=$(($(trace_lines "$trace") + 1))
  watch_loading "$win"
  xdotool windowsize "$win" 800 600
  wait_for 10 "the window at 800x600" has_size 800 600
  caught_loading
  menu_at_rest
  # The same menu, fitted to the larger window.
  eye shot "$win" --xwd "$work/menu-800.xwd" >/dev/null
  local d
  d=$(eye compare-scaled "$work/menu-640.xwd" "$work/menu-800.xwd")
  awk -v d="$d" 'BEGIN { exit !(d < 0.05) }' || { shot menu-800; fail "the menu at 800x600 is not the menu at 640x480 enlarged ($d of it differs)"; }
  note "800x600: the menu of 640x480 enlarged ($d of it differs)"
  # Every picture loaded again, from the "-hd" files, and no other level.
  for name in $images; do
    [ "$(opened "$trace" "$name-hd.png" "$from")" -ge 1 ] ||
      fail "$name-hd.png was not loaded again after the resize"
    if [ "$(opened "$trace" "$name.png" "$from")" -ne 0 ] || [ "$(opened "$trace" "$name-hd2.png" "$from")" -ne 0 ]; then
      fail "$name was loaded at another level at 800x600"
    fi
  done
  note "800x600: the loading screen, every picture again from the -hd files, the menu"

  from=$(($(trace_lines "$trace") + 1))
  watch_loading "$win"
  # Wider than 1230 (the frame of a 1280x720 window would not fit the
  # 1280-wide screen).
  xdotool windowsize "$win" 1240 700
  wait_for 10 "the window at 1240x700" has_size 1240 700
  caught_loading
  menu_at_rest
  for name in $images; do
    [ "$(opened "$trace" "$name-hd2.png" "$from")" -ge 1 ] || fail "$name-hd2.png was not loaded at 1240x700"
  done
  note "1240x700: every picture from the -hd2 files"
  close_game
}

# at: seconds of sound recorded so far.
at() { eye sound-now "$wav"; }

# expect_sound FROM TO heard|silent WHAT: judges the recording between two
# times (seconds, decimal), once it reaches the later one.
expect_sound() {
  eye sound "$wav" "$1" "$2" "$3" || fail "$4: expected $3 between $1 s and $2 s"
  note "$4: $3"
}

plus() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a + b }'; }

scenario_sound() {
  start_game
  menu_at_rest
  local t
  t=$(at)
  expect_sound "$t" "$(plus "$t" 0.8)" silent "the menu at rest"

  t=$(at)
  # shellcheck disable=SC2086
  click $NORMAL
  expect_sound "$t" "$(plus "$t" 0.7)" heard "the click of the difficulty button"
  # The four cards land (64 to 160 ticks) and turn face up.
  expect_sound "$(plus "$t" 0.8)" "$(plus "$t" 3.5)" heard "the cards landing and turning"
  pause_and_quit

  eye shot "$win" --xwd "$work/sound-on.xwd" >/dev/null
  t=$(at)
  # shellcheck disable=SC2086
  click $SOUND_BUTTON
  expect_sound "$t" "$(plus "$t" 0.8)" silent "switching effects off"
  # The switch shows it is off: a cross instead of the sound waves.
  eye shot "$win" --xwd "$work/sound-off.xwd" >/dev/null
  # shellcheck disable=SC2086
  differs "$work/sound-on.xwd" "$work/sound-off.xwd" $SOUND_ICON ||
    fail "the sound switch looks the same after switching off"
  t=$(at)
  # shellcheck disable=SC2086
  click $NORMAL
  game_started
  expect_sound "$t" "$(plus "$t" 4)" silent "a game with effects off"
  pause_and_quit

  t=$(at)
  # shellcheck disable=SC2086
  click $SOUND_BUTTON
  expect_sound "$t" "$(plus "$t" 0.7)" heard "switching effects on"
  eye shot "$win" --xwd "$work/sound-on-again.xwd" >/dev/null
  # shellcheck disable=SC2086
  same_region "$work/sound-on.xwd" "$work/sound-on-again.xwd" $SOUND_ICON ||
    fail "the sound switch does not look on again"
  close_game
  expect_complete_wav
}

scenario_settings() {
  start_game
  menu_at_rest
  eye shot "$win" --xwd "$work/deck1.xwd" >/dev/null
  # shellcheck disable=SC2086
  click $DECK_BUTTON
  see deckbox 5
  # shellcheck disable=SC2046
  click $(deck_preview 5)
  menu_at_rest
  eye shot "$win" --xwd "$work/deck5.xwd" >/dev/null
  # shellcheck disable=SC2086
  differs "$work/deck1.xwd" "$work/deck5.xwd" $DECK_BOX || fail "the deck button did not change with the deck"
  minimise
  wait_for 5 "the state file written on minimising" test -s "$(state_file)"
  [ "$(state_number 1)" = 5 ] || fail "deck saved as $(state_number 1), expected 5"
  restore
  close_game

  start_game
  menu_at_rest
  expect_output "Settings Loaded"
  expect_same_deck_button "$work/deck5.xwd" "deck 5 after the restart"
  # Chosen, then the window closed: not saved.
  # shellcheck disable=SC2086
  click $DECK_BUTTON
  see deckbox 5
  # shellcheck disable=SC2046
  click $(deck_preview 3)
  menu_at_rest
  eye shot "$win" --xwd "$work/deck3.xwd" >/dev/null
  # shellcheck disable=SC2086
  differs "$work/deck5.xwd" "$work/deck3.xwd" $DECK_BOX || fail "the deck button did not change to deck 3"
  close_game
  start_game
  menu_at_rest
  expect_same_deck_button "$work/deck5.xwd" "deck 5 after a choice that was not saved"
  close_game
}

expect_same_deck_button() {
  eye shot "$win" --xwd "$work/now.xwd" >/dev/null
  # shellcheck disable=SC2086
  same_region "$1" "$work/now.xwd" $DECK_BOX || fail "$2: the deck button shows another deck"
  note "$2: the deck button shows it"
}

scenario_damaged() {
  # A valid state with deck 4 and badges 0 and 2, and one last-ten score of
  # difficulty 2 raised by one.
  eye make-state --deck 4 --badges 5 >"$work/good.state"
  eye make-state --deck 4 --badges 5 --damage-table 2 >"$(state_file)"
  start_game
  menu_at_rest
  local line
  for line in "Settings Loaded" "Badges Loaded" "Highscore 0 Loaded" "Highscore 1 Checksum Invalid" "Highscore 2 Loaded"; do
    expect_output "$line"
  done
  [ "$(grep -c Invalid "$work/game.out")" -eq 1 ] || fail "more than one block was refused"
  # What the game holds now, as it saves it when minimised.
  local damaged
  damaged=$(cat "$(state_file)")
  minimise
  wait_for 5 "the state saved on minimising" state_is_not "$damaged"
  local field
  for field in settings badges top1 last1 top3 last3; do
    [ "$(state_field "$field")" = "$(state_field "$field" "$work/good.state")" ] ||
      fail "$field did not survive: $(state_field "$field")"
  done
  local zeros="0 0 0 0 0 0 0 0 0 0"
  if [ "$(state_field top2)" != "$zeros" ] || [ "$(state_field last2)" != "$zeros" ]; then
    fail "the damaged table was not reset"
  fi
  restore
  close_game
}

# A full game through the keyboard, seen through what is drawn without any
# picture file (the pause panel and the banner are plain rectangles): start,
# pause, quit; the score is recorded and saved.
keyboard_game() {
  local tries=0
  # Space starts a game once the loading is over; Escape then pauses it.
  until { key space Escape && eye panel-at "$win" $PANEL_REST --timeout 3 >/dev/null 2>&1; }; do
    tries=$((tries + 1))
    [ $tries -ge 10 ] && fail "no game could be started and paused with the keyboard"
  done
  key Left Return
  see banner 10
  wait_state_file 20
  game_running || fail "the game ended"
}

scenario_nodata() {
  # No data anywhere: the state goes where an installed game keeps it, in
  # the player's home (a fresh one here), never into the working folder.
  local home_before=$HOME
  export HOME="$work/home"
  unset XDG_DATA_HOME
  mkdir -p "$HOME"
  state_path="$HOME/.local/share/velkin/.velkinstate"
  start_game --no-data
  keyboard_game
  [ -e "$run/.velkinstate" ] && fail "a game without data saved into its working folder"
  shot no-data
  close_game
  note "no data folder: ran a game, saved in the player's home and closed cleanly"
  state_path=""
  export HOME=$home_before

  # A broken folder: every file in turn kept, cut in half, replaced by
  # other bytes, empty, or a directory in its place.
  local broken="$work/broken" i=0 f rel out
  while IFS= read -r f; do
    rel=${f#"$data"/}
    out="$broken/$rel"
    mkdir -p "$(dirname "$out")"
    case $((i % 5)) in
    0) cp "$f" "$out" ;;
    1) head -c $(($(stat -c %s "$f") / 2)) "$f" >"$out" ;;
    2) tail -c +200 "$f" | head -c 4000 >"$out" ;;
    3) : >"$out" ;;
    4) mkdir "$out" ;;
    esac
    i=$((i + 1))
  done < <(find "$data/" -type f | sort)
  rm -f "$(state_file)"
  start_game --data "$broken"
  keyboard_game
  shot broken-data
  close_game
  note "broken data folder: ran a game and closed cleanly"
}

scenario_quick() {
  start_game
  menu_at_rest
  # shellcheck disable=SC2086
  tap $HARD
  game_started
  local score
  score=$(eye play "$win" --plan win --tap --difficulty 3 --shots "$work") ||
    fail "tapped picks did not win the round"
  tap_key Escape
  eye panel-at "$win" $PANEL_REST --timeout 10 || fail "a tap of Escape did not pause"
  tap_key Left
  expect_selection quit
  tap_key Return
  see banner 10
  menu_at_rest
  wait_state_file
  expect_recorded 3 "$score"
  close_game
}

scenario_keys() {
  start_game
  menu_at_rest
  # Hard by the arrows, started by the action key.
  key Right space
  game_started
  local score
  score=$(eye play "$win" --keys --plan win,win,win,win,win,lose,lose,lose --difficulty 3 --shots "$work") ||
    fail "the keyboard player did not play the rounds as planned"
  note "five rounds won and three lost with the keyboard alone, score $score"
  see banner 15
  menu_at_rest
  wait_state_file
  expect_recorded 3 "$score"
  # The combo reached 16: the 10-in-a-row badge.
  [ "$(state_field badges)" = "1 0 0 0 0 0 0 0" ] || fail "badges saved: $(state_field badges)"
  close_game
}

scenario_menukeys() {
  start_game
  menu_at_rest
  eye shot "$win" --xwd "$work/deck1.xwd" >/dev/null
  # Sound switch, badge list, deck button.
  key Tab Tab Tab space
  see deckbox 5
  # The selection starts on the current deck; four steps right is deck 5.
  key Right Right Right Right space
  menu_at_rest
  eye shot "$win" --xwd "$work/deck5.xwd" >/dev/null
  # shellcheck disable=SC2086
  differs "$work/deck1.xwd" "$work/deck5.xwd" $DECK_BOX || fail "the deck button did not change with the deck"
  # Back along the ring to the sound switch (each step clicks); off, silently.
  key Left Left
  sleep 0.5
  local t
  t=$(at)
  key space
  expect_sound "$t" "$(plus "$t" 0.8)" silent "switching effects off by keys"
  minimise
  wait_for 5 "the state file written on minimising" test -s "$(state_file)"
  [ "$(state_number 1)" = 5 ] || fail "deck saved as $(state_number 1), expected 5"
  [ "$(state_number 5)" = 0 ] || fail "sound switch saved as $(state_number 5), expected 0"
  note "deck 5 and effects off chosen by keys, and saved"
  restore
  close_game
}

other_window() { xdotool search --name '^xlogo$' 2>/dev/null | head -n1; }
has_other_window() { [ -n "$(other_window)" ]; }

scenario_focus() {
  start_game
  menu_at_rest
  key space
  game_started
  # Mid-round: the cards are still coming in.
  sleep 1
  no_panel || fail "a panel before the focus went"
  # Another window, away from the game's, takes the focus.
  xlogo -geometry 160x160+1080+840 >/dev/null 2>&1 &
  helper_pid=$!
  wait_for 20 "the other window" has_other_window
  xdotool windowactivate --sync "$(other_window)" >/dev/null 2>&1 ||
    fail "the other window could not take the focus"
  eye panel-at "$win" 240 --timeout 10 --first --save "$work/unfocused.png" ||
    fail "losing the focus did not open the pause panel fully"
  [ ! -e "$(state_file)" ] || fail "losing the focus wrote the state file"
  # Back in the game: the panel waits for the player, who resumes by keys.
  xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
  sleep 0.5
  [ "$(look panel)" = 240 ] || fail "the panel did not stay open: $(look panel)"
  key space
  wait_for 5 "the pause panel to close after resume" no_panel
  see game 5
  close_game
}

# The share of the window in the magenta that only the dropped pictures use.
magenta_share() {
  /usr/bin/convert "$1" -fuzz 12% -fill black +opaque '#ff00ff' -fill white -opaque '#ff00ff' \
    -format '%[fx:mean]' info:
}

# expect_own_faces NAME: within a few seconds of a game's start (the board
# is shown face up first) the player's pictures are on it.
expect_own_faces() {
  local share=0 _
  for _ in $(seq 40); do
    shot "$1"
    share=$(magenta_share "$work/$1.png")
    if awk -v s="$share" 'BEGIN { exit !(s > 0.004) }'; then
      note "$1: your pictures cover $share of the window"
      return 0
    fi
    sleep 0.2
  done
  fail "$1: none of your pictures on the board (magenta share $share)"
}

scenario_owndeck() {
  # A folder a player might drop: a name beyond ASCII and three photos on a
  # magenta ground that no built-in deck has a pixel of.
  local name="Fête été" pics i
  pics="$work/pics/$name"
  mkdir -p "$pics"
  for i in 1 2 3; do
    /usr/bin/convert -size 300x400 xc:'#ff00ff' -fill "hsl($((i * 90)),90%,50%)" \
      -draw "rectangle 100,100 200,$((150 + i * 50))" "$pics/photo $i.png"
  done
  start_game
  menu_at_rest
  # A real drag and drop (XDND), as from a file manager.
  "$E2E_PYTHON" "$E2E_DIR/xdnd_drop.py" "$win" 320 240 "$pics" || fail "the window did not take the drop"
  wait_for 20 "the new deck" grep -q "^New deck \"$name\"" "$work/game.out"
  note "dropped: $(grep '^New deck' "$work/game.out")"

  click $((640 - 38)) 38
  sleep 0.3
  shot deck-box-own
  # Your decks' panel, below the built-in box and right of the Hard button.
  click 469 184
  wait_for 5 "the choice to be kept" chosen_is "$name"

  # All three levels: the -hd files at 640x480, then 600x450 and 1240x930
  # (each size change ends the game and loads the pictures again).
  key space
  expect_own_faces own-level2
  xdotool windowsize "$win" 600 450
  wait_for 10 "the window at 600x450" has_size 600 450
  menu_at_rest
  key space
  expect_own_faces own-level1
  xdotool windowsize "$win" 1240 930
  wait_for 10 "the window at 1240x930" has_size 1240 930
  menu_at_rest
  key space
  expect_own_faces own-level4
  close_game

  # The choice survives a restart.
  start_game
  menu_at_rest
  key space
  expect_own_faces own-restart
  close_game

  # Renamed by keys, the new name typed in the window; the folder stays.
  start_game
  menu_at_rest
  key Tab Tab Tab space
  sleep 0.3
  key c
  sleep 0.3
  xdotool type --delay 80 "Noël 2024"
  key Return
  wait_for 5 "the deck's new name" grep -qx "name Noël 2024" "$run/decks/$name/deck.txt"
  key Escape
  close_game

  # Removed by keys, with the question answered: the saved built-in deck.
  start_game
  menu_at_rest
  key Tab Tab Tab space
  sleep 0.3
  key x
  sleep 0.3
  shot remove-question
  # A tick with no key down between the two, as a person's keys have: the
  # game takes one key a press, and a loaded machine may tick slower than
  # xdotool types.
  key Left
  sleep 0.3
  key space
  wait_for 5 "the deck to be removed" test ! -e "$run/decks/$name"
  # The choice is forgotten once the folder is gone, a moment later.
  wait_for 5 "the removed deck to be chosen no more" test ! -s "$run/decks/.chosen"
  key Escape Escape space
  see game 10
  local share
  for i in 1 2 3 4 5 6 7 8; do
    shot after-removal
    share=$(magenta_share "$work/after-removal.png")
    awk -v s="$share" 'BEGIN { exit !(s < 0.0005) }' || fail "your pictures are still on the board ($share)"
    sleep 0.3
  done
  note "removed by keys: the built-in deck is back"
  close_game
}

# The deck box, and in it the tile after your one deck: "Add".
ADD_TILE="536 184"

scenario_ownpicker() {
  command -v dbus-daemon >/dev/null 2>&1 || { echo "SKIP: dbus-daemon is not installed"; exit 77; }
  [ -x "${VELKIN_FAKE_PORTAL:-}" ] || fail "VELKIN_FAKE_PORTAL names no stand-in portal"
  local i pics="$work/pics"
  mkdir -p "$pics/first" "$pics/picked"
  for i in 1 2 3; do
    /usr/bin/convert -size 200x200 xc:"hsl($((i * 100)),60%,40%)" "$pics/first/$i.png"
    /usr/bin/convert -size 300x400 xc:'#ff00ff' -fill "hsl($((i * 90)),90%,50%)" \
      -draw "rectangle 100,100 200,$((150 + i * 50))" "$pics/picked/photo $i.png"
  done
  # One deck already, so the deck box shows the panel with the Add tile.
  ln -sfn "$data" "$run/data"
  (cd "$run" && "$velkin" --add-deck "$pics/first") >"$work/add.out" 2>&1 || fail "--add-deck: $(cat "$work/add.out")"

  # No session bus: the tile says how else to add pictures.
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus"
  start_game
  menu_at_rest
  click $((640 - 38)) 38
  sleep 0.5
  eye shot "$win" --xwd "$work/box.xwd" --png "$work/box.png" >/dev/null
  # shellcheck disable=SC2086
  click $ADD_TILE
  sleep 1
  eye shot "$win" --xwd "$work/no-chooser.xwd" --png "$work/no-chooser.png" >/dev/null
  # The notice stands over the title, at the top left.
  differs "$work/box.xwd" "$work/no-chooser.xwd" 0 60 380 160 || fail "the Add tile showed nothing without a chooser"
  kill -0 "$game_pid" 2>/dev/null || fail "the game ended"
  close_game

  # A stand-in portal on a private bus, which hands back the three photos.
  cat >"$work/bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><type>session</type><listen>unix:dir=$work</listen>
<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy></busconfig>
EOF
  dbus-daemon --nofork --config-file="$work/bus.conf" --print-address=3 3>"$work/bus.address" 2>/dev/null &
  helper_pid=$!
  wait_for 20 "the private bus" test -s "$work/bus.address"
  DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus.address")
  export DBUS_SESSION_BUS_ADDRESS
  "$VELKIN_FAKE_PORTAL" "$pics/picked/photo 1.png" "$pics/picked/photo 2.png" "$pics/picked/photo 3.png" \
    >"$work/portal.out" 2>"$work/portal.err" &
  helper_pid="$helper_pid $!"
  wait_for 20 "the stand-in portal" grep -qx ready "$work/portal.out"
  start_game
  menu_at_rest
  click $((640 - 38)) 38
  sleep 0.5
  # shellcheck disable=SC2086
  click $ADD_TILE
  wait_for 20 "the file chooser to be asked for" grep -q '^OpenFile ' "$work/portal.out"
  note "asked: $(grep '^OpenFile ' "$work/portal.out")"
  wait_for 20 "a deck of the picked pictures" grep -q '^New deck ' "$work/game.out"
  note "made: $(grep '^New deck ' "$work/game.out")"
  close_game
}

# label_ink SHOT X: the share of light pixels on the name strip under the
# deck box's entry whose centre is at X (the first row of your decks).
label_crop() { /usr/bin/convert "$1" -crop "56x10+$(($2 - 28))+206" +repage "$3"; }
label_ink() {
  /usr/bin/convert "$1" -colorspace gray -threshold 60% -format '%[fx:mean]' info:
}

scenario_pairs() {
  # A teacher's folder: four pictures on a light ground and a pairs file
  # that pairs each with a word, one in Arabic and one in Japanese. Another
  # deck named with question marks is what a name the font cannot show
  # used to look like.
  local name="どうぶつ" pics i
  pics="$work/pics/$name"
  mkdir -p "$pics" "$work/pics/marks"
  local colours=("#e03030" "#3060e0" "#30a040" "#e0a020")
  local shapes=("circle 150,200 150,110" "rectangle 80,110 220,290" "polygon 150,100 240,300 60,300"
                "ellipse 150,200 100,60 0,360")
  for i in 0 1 2 3; do
    /usr/bin/convert -size 300x400 xc:'#f4f1ea' -fill "${colours[$i]}" -draw "${shapes[$i]}" "$pics/p$i.png"
    /usr/bin/convert -size 300x400 xc:'#203040' -fill "${colours[$i]}" -draw "${shapes[$i]}" "$work/pics/marks/m$i.png"
  done
  printf 'picture;word\r\np0.png;red ball\r\np1.png;كلب\r\np2.png;さかな\r\np3.png;"sun, yellow"\r\n' >"$pics/pairs.csv"
  ln -sfn "$data" "$run/data"
  (cd "$run" && "$velkin" --add-deck "$work/pics/marks" >/dev/null) || fail "the other deck was not made"
  mv "$run/decks/marks" "$run/decks/qq" && sed -i 's/^name .*/name ????/' "$run/decks/qq/deck.txt"

  start_game
  menu_at_rest
  "$E2E_PYTHON" "$E2E_DIR/xdnd_drop.py" "$win" 320 240 "$pics" || fail "the window did not take the drop"
  wait_for 20 "the deck of pairs" grep -q "^New deck \"$name\" with 4 pairs" "$work/game.out"
  note "dropped: $(grep '^New deck' "$work/game.out")"

  click $((640 - 38)) 38
  sleep 0.5
  shot pairs-box
  # The second entry is the deck of pairs (names sort by their bytes).
  label_crop "$work/pairs-box.png" 469 "$work/label-marks.png"
  label_crop "$work/pairs-box.png" 533 "$work/label-pairs.png"
  local ink diff
  ink=$(label_ink "$work/label-pairs.png")
  diff=$(/usr/bin/compare -metric AE -fuzz 20% "$work/label-marks.png" "$work/label-pairs.png" null: 2>&1)
  note "the name's strip: $ink light, $diff pixels unlike the question marks' strip"
  awk -v s="$ink" 'BEGIN { exit !(s > 0.08) }' || fail "no name under the deck of pairs"
  [ "${diff%% *}" -gt 60 ] || fail "the name looks like question marks"

  click 533 184
  wait_for 5 "the choice to be kept" chosen_is "$name"
  # shellcheck disable=SC2086
  click $NORMAL
  game_started
  local seen
  seen=$(eye pairs-round "$win" --sheet-a "$run/decks/$name/Deck-hd.png" --sheet-b "$run/decks/$name/DeckB-hd.png" \
    --shots "$work") || fail "the round of pairs was not won with right picks"
  note "on the board: $seen"
  # A picture and its word were both on the board.
  grep -Eq '([0-3]):A.* \1:B' <<<"$seen" || fail "no picture with its word on the board: $seen"
  close_game
}

scenario_travel() {
  # A deck shared from the deck box lands in the documents folder of the
  # player's home as one file; the game started with that file, where no
  # deck is yet, adds the deck, and it plays.
  local name="Farm" pics i file id
  export HOME="$work/home"
  mkdir -p "$HOME"
  pics="$work/pics/$name"
  mkdir -p "$pics"
  for i in 1 2 3; do
    /usr/bin/convert -size 300x400 xc:'#ff00ff' -fill "hsl($((i * 90)),90%,50%)" \
      -draw "rectangle 100,100 200,$((150 + i * 50))" "$pics/photo $i.png"
  done
  ln -sfn "$data" "$run/data"
  (cd "$run" && "$velkin" --add-deck "$pics" >/dev/null) || fail "the deck was not made"

  start_game
  menu_at_rest
  click $((640 - 38)) 38
  sleep 0.5
  click 487 178  # the share mark on the first of your decks
  file="$HOME/Documents/Velkin Game/$name.velkdeck"
  wait_for 10 "the deck file" test -s "$file"
  shot shared
  id=$(python3 - "$file" <<'PY'
import json, sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
names = z.namelist()
assert names[0] == "deck.json", names
deck = json.load(z.open("deck.json"))
assert deck["name"] == "Farm" and len(deck["pairs"]) == 3, deck
assert all(p["a"]["picture"].endswith(".jpg") for p in deck["pairs"]), deck
assert z.testzip() is None
print(deck["id"])
PY
) || fail "the deck file is not what a deck file holds"
  note "shared: $file, $(stat -c %s "$file") bytes, identity $id"
  close_game

  # Nothing of the first run is left: a player's fresh start.
  rm -rf "$run/decks" "$run/.velkinstate"
  start_game --arg "$file"
  wait_for 20 "the deck from the file" grep -q "^New deck \"$name\" with 3 of your pictures" "$work/game.out"
  [ "$(cat "$run/decks/$name/deck.id")" = "$id" ] || fail "the deck does not keep the file's identity"
  menu_at_rest
  click $((640 - 38)) 38
  sleep 0.3
  click 469 184
  wait_for 5 "the choice to be kept" chosen_is "$name"
  # shellcheck disable=SC2086
  click $NORMAL
  game_started
  local seen
  seen=$(eye pairs-round "$win" --sheet-a "$run/decks/$name/Deck-hd.png" --sheet-b "$run/decks/$name/Deck-hd.png" \
    --shots "$work") || fail "the round with the deck from the file was not won with right picks"
  note "on the board: $seen"
  close_game
}

case "$scenario" in
startup | perfect | lose | keyboard | minimise | resize | sound | settings | damaged | nodata | quick | keys | menukeys | focus | owndeck | ownpicker | pairs | travel)
  "scenario_$scenario"
  ;;
*)
  fail "unknown scenario"
  ;;
esac

echo "PASS ($scenario)"
