#!/usr/bin/env bash
# The game as a player or a packager gets it, outside its source folder:
#   installed  `cmake --install` into a temporary DESTDIR; the launcher,
#              the metainfo, the deck file's MIME type and the manual page
#              validate; the desktop's own lookup (xdg-mime) finds a deck
#              file's type and the game that opens it; the installed
#              executable, started from an empty folder with a fresh HOME,
#              shows the menu's pictures, saves under that home's XDG data
#              folder on minimising (nothing in the working folder) and
#              loads that state at its second start
#   options    --version, --help, a bad option, a --data folder that does
#              not exist, the lone executable with no data anywhere (saving
#              in the player's home on minimising), and --data with
#              --fullscreen: the screen filled, F11 back to the window, the
#              state saved in the player's home
#   package    `cpack -G DEB`: its fields, dependencies and files, the
#              unpacked game finding its data, lintian, and apt-get install
#              --simulate
# Usage: installed.sh SCENARIO VELKIN_BINARY DATA_FOLDER BUILD_DIR VERSION
# Exit status 77 (skipped) when a tool it needs is not installed.
set -uo pipefail

source "$(dirname "$0")/lib.sh"
build=${4:?build folder}
version=${5:?version}
e2e_begin "$1" "$2" "$3"

need() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed (tools/install-deps.sh installs it)"; exit 77; }
  done
}

# A player's fresh home, and the state file the game should write there.
use_fresh_home() {
  export HOME="$work/home"
  mkdir -p "$HOME"
  unset XDG_DATA_HOME
  xdg_state="$HOME/.local/share/velkin/.velkinstate"
}

working_folder_empty() {
  local left
  left=$(find "$run" -mindepth 1 -printf '%P ')
  [ -z "$left" ] || fail "the game wrote into its working folder: $left"
}

# Pictures, not a flat window: the menu draws many colours.
expect_pictures() {
  local colours
  shot "$1"
  colours=$(/usr/bin/convert "$work/$1.png" -format '%k' info:) || fail "unreadable picture ($1)"
  note "$1: $colours colours"
  [ "$colours" -ge 200 ] || fail "the window shows no pictures ($1: $colours colours)"
}

scenario_installed() {
  need desktop-file-validate appstreamcli groff xmllint update-mime-database update-desktop-database xdg-mime gio
  local dest="$work/dest" app desktop metainfo out
  DESTDIR="$dest" cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 ||
    fail "cmake --install failed: $(tail -n 5 "$work/install.log")"
  desktop=$(ls "$dest"/usr/share/applications/*.desktop)
  app=$(basename "$desktop" .desktop)
  metainfo="$dest/usr/share/metainfo/$app.metainfo.xml"
  note "installed as $app: $(du -sb "$dest" | cut -f1) bytes"
  out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
  [ -z "$out" ] || fail "desktop-file-validate says: $out"
  grep -qx "Exec=/usr/games/velkin %f" "$desktop" || fail "the launcher does not start /usr/games/velkin"
  grep -qx "Icon=$app" "$desktop" || fail "the launcher's icon is not $app"
  out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $out"
  grep -qE '^[EW]:' <<<"$out" && fail "appstreamcli validate warns: $out"
  grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo has no release $version"
  local size
  for size in 16 32 48 64 128 256; do
    out=$(/usr/bin/convert "$dest/usr/share/icons/hicolor/${size}x$size/apps/$app.png" -format '%wx%h' info:) ||
      fail "no $size pixel icon"
    [ "$out" = "${size}x$size" ] || fail "the $size pixel icon is $out"
  done
  grep -q '<svg' "$dest/usr/share/icons/hicolor/scalable/apps/$app.svg" || fail "no scalable icon"
  out=$(zcat "$dest/usr/share/man/man6/velkin.6.gz" | groff -man -ww -z 2>&1) || fail "groff: $out"
  [ -z "$out" ] || fail "the manual page has warnings: $out"
  [ -f "$dest/usr/share/games/velkin/menu-hd.png" ] || fail "the data folder was not installed"
  deck_files_open_the_game "$dest" "$app"

  start_stage
  use_fresh_home
  velkin="$dest/usr/games/velkin"
  start_game --no-data
  see menu 40 --stable
  expect_pictures installed-menu
  grep -q "Settings Loaded" "$work/game.out" && fail "a fresh home loaded a state"
  minimise
  wait_for 10 "the state file under \$HOME/.local/share/velkin" test -s "$xdg_state"
  state_field settings "$xdg_state" >/dev/null
  local mode
  mode=$(stat -c %a "$HOME/.local/share/velkin")
  [ "$mode" = 700 ] || fail "the state folder has mode $mode, not 700"
  working_folder_empty
  restore
  close_game
  cp "$xdg_state" "$work/saved.state"

  start_game --no-data
  see menu 40 --stable
  expect_output "Settings Loaded"
  working_folder_empty
  close_game
  cmp -s "$xdg_state" "$work/saved.state" || fail "closing the window changed the state file"
  note "installed game: pictures, state in $xdg_state, loaded again"
}

# xdg COMMAND...: COMMAND seeing the copy of the installed share/ folder in
# $work/share before the system's, and empty folders of the player's own, so
# that no choice of the player or of this machine decides the answers.
xdg() {
  env XDG_DATA_DIRS="$work/share:/usr/share" XDG_DATA_HOME="$work/xdg-home" \
    XDG_CONFIG_HOME="$work/xdg-config" XDG_CONFIG_DIRS="$work/xdg-config" \
    XDG_CURRENT_DESKTOP=GNOME GIO_USE_VFS=local "$@"
}

# deck_files_open_the_game DESTDIR APP: the MIME type installed beside the
# launcher, as a desktop sees it once the package's triggers have built the
# databases. xdg-mime asks gio (GNOME's way), which reads the shared-mime-info
# database; without it xdg-mime would ask `file`, which knows only a zip.
deck_files_open_the_game() {
  local dest=$1 app=$2 share="$work/share" out name expected
  local xml="$dest/usr/share/mime/packages/$app.xml"
  [ -f "$xml" ] || fail "no MIME type at ${xml#"$dest"}"
  out=$(xmllint --noout "$xml" 2>&1) || fail "xmllint: $out"
  grep -qx "MimeType=application/x-velkin-deck;" "$dest/usr/share/applications/$app.desktop" ||
    fail "the launcher does not open deck files"
  mkdir -p "$share" "$work/xdg-home" "$work/xdg-config"
  cp -r "$dest/usr/share/mime" "$dest/usr/share/applications" "$share/"
  out=$(xdg update-mime-database "$share/mime" 2>&1) || fail "update-mime-database: $out"
  [ -z "$out" ] || fail "update-mime-database says: $out"
  out=$(xdg update-desktop-database "$share/applications" 2>&1) || fail "update-desktop-database: $out"
  [ -z "$out" ] || fail "update-desktop-database says: $out"
  # A deck as the game writes it (deck.json first), by its name and, renamed,
  # by its first entry; a zip that holds no deck stays a zip.
  python3 - "$work" <<'PY' || fail "no zip files to ask about"
import sys, zipfile
for name, first in (("Animals.velkdeck", "deck.json"), ("Animals", "deck.json"), ("photos", "cat.txt")):
    with zipfile.ZipFile(f"{sys.argv[1]}/{name}", "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr(first, '{"format": "velkin-deck", "version": 1}')
        z.writestr("thumbnail.png", b"\x89PNG")
PY
  while read -r name expected; do
    out=$(xdg xdg-mime query filetype "$work/$name" 2>&1)
    [ "$out" = "$expected" ] || fail "xdg-mime says $name is \"$out\", not $expected"
  done <<'TABLE'
Animals.velkdeck application/x-velkin-deck
Animals application/x-velkin-deck
photos application/zip
TABLE
  out=$(xdg xdg-mime query default application/x-velkin-deck 2>&1)
  [ "$out" = "$app.desktop" ] || fail "xdg-mime opens a deck file with \"$out\", not $app.desktop"
  note "a .velkdeck is application/x-velkin-deck, opened by $app.desktop"
  # The databases are made where the game is installed for real, and left
  # to the package's triggers in a staging tree.
  [ "$(ls "$dest/usr/share/mime")" = packages ] && [ ! -e "$dest/usr/share/applications/mimeinfo.cache" ] ||
    fail "cmake --install into DESTDIR wrote the desktop's databases"
  env -u DESTDIR cmake --install "$build" --prefix "$work/prefix" >"$work/install-prefix.log" 2>&1 ||
    fail "cmake --install --prefix failed: $(tail -n 5 "$work/install-prefix.log")"
  grep -q "x-velkin-deck" "$work/prefix/share/mime/globs2" &&
    grep -q "^application/x-velkin-deck=$app.desktop;" "$work/prefix/share/applications/mimeinfo.cache" ||
    fail "cmake --install --prefix did not bring the desktop's databases up to date"
}

expect_output() {
  grep -qxF "$1" "$work/game.out" || fail "no line \"$1\" on standard output"
}

# run_cli NAME ARGS...: runs the game without a display; status in $status,
# output in $work/NAME.out and $work/NAME.err.
run_cli() {
  local name=$1
  shift
  (cd "$run" && exec env -u DISPLAY timeout 20 "$velkin" "$@") >"$work/$name.out" 2>"$work/$name.err"
  status=$?
}

lines() { wc -l <"$1" | tr -d ' '; }

scenario_options() {
  use_fresh_home
  local lone="$work/lone"
  mkdir -p "$lone"
  cp "$velkin" "$lone/velkin"
  velkin="$lone/velkin"

  run_cli version --version
  [ $status -eq 0 ] || fail "--version exited with $status"
  [ "$(cat "$work/version.out")" = "velkin $version" ] || fail "--version printed: $(cat "$work/version.out")"

  run_cli help --help
  [ $status -eq 0 ] || fail "--help exited with $status"
  grep -q -- "--data DIR" "$work/help.out" && grep -q -- "--fullscreen" "$work/help.out" ||
    fail "--help printed: $(cat "$work/help.out")"
  [ -s "$work/help.err" ] && fail "--help wrote to stderr"

  run_cli bad --no-such-option
  [ $status -eq 2 ] || fail "a bad option exited with $status"
  [ -s "$work/bad.out" ] && fail "a bad option wrote to stdout"
  grep -q "no-such-option" "$work/bad.err" && grep -q "^Usage:" "$work/bad.err" ||
    fail "a bad option printed: $(cat "$work/bad.err")"

  # Checked before any window: no display is needed to be told.
  run_cli nodir --data "$work/missing"
  [ $status -eq 1 ] || fail "--data with no such folder exited with $status"
  [ "$(lines "$work/nodir.err")" = 1 ] && grep -q "$work/missing" "$work/nodir.err" ||
    fail "--data with no such folder printed: $(cat "$work/nodir.err")"
  note "--data $work/missing: $(cat "$work/nodir.err")"

  # The lone executable: no --data, nothing installed beside it, no ./data.
  # It says where it looked and how to fix it, then runs as ever, without
  # pictures, and saves on minimising where an installed game does.
  start_stage
  start_game --no-data
  minimise
  wait_for 10 "the state file under \$HOME/.local/share/velkin" test -s "$xdg_state"
  working_folder_empty
  restore
  close_game
  head -n 1 "$work/game.err" | grep -qF "no data folder at $work/share/games/velkin or ./data" ||
    fail "no line about the missing data folder: $(cat "$work/game.err")"
  note "no data anywhere: $(head -n 1 "$work/game.err")"
  rm -f "$xdg_state"

  # --data and --fullscreen: the data named, the whole screen from the
  # start, and the state in the player's home, not in the working folder.
  (cd "$run" && exec env LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_CONF="$work/alsoft.conf" \
    "$velkin" --fullscreen --data "$data") >"$work/game.out" 2>"$work/game.err" &
  game_pid=$!
  wait_for 40 'a window named "Velkin Game"' has_window
  win=$(find_window)
  wait_for 20 "the window to be shown" is_viewable
  wait_for 20 "--fullscreen to fill the screen" has_size "$screen_w" "$screen_h"
  see menu 40 --stable
  expect_pictures fullscreen-menu
  xdotool key --window "$win" F11
  wait_for 10 "F11 to bring the window back" has_size 640 480
  minimise
  wait_for 10 "the state file under \$HOME/.local/share/velkin" test -s "$xdg_state"
  working_folder_empty
  restore
  close_game
  [ -s "$work/game.err" ] && fail "--data with a good folder printed: $(cat "$work/game.err")"
  return 0
}

scenario_package() {
  need cpack dpkg-deb lintian apt-get
  local pkg="$work/pkg" deb files depends
  cpack -G DEB --config "$build/CPackConfig.cmake" -B "$pkg" >"$work/cpack.log" 2>&1 ||
    fail "cpack failed: $(tail -n 5 "$work/cpack.log")"
  deb=$(find "$pkg" -maxdepth 1 -name "velkin_${version}_*.deb" | head -n 1)
  [ -n "$deb" ] || fail "no velkin_${version}_ARCH.deb in $pkg"
  note "$(basename "$deb"): $(stat -c %s "$deb") bytes, installed size $(dpkg-deb -f "$deb" Installed-Size) KiB"
  [ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "section $(dpkg-deb -f "$deb" Section)"
  depends=$(dpkg-deb -f "$deb" Depends)
  note "depends: $depends"
  local lib
  for lib in libc6 libglfw3 libopenal1 libsndfile1 libportal1 libstdc++6; do
    grep -q "\b$lib (>= " <<<"$depends" || fail "no versioned dependency on $lib: $depends"
  done
  files=$(dpkg-deb -c "$deb" | awk '{print $6}')
  local f
  for f in '/usr/games/velkin$' '/usr/share/games/velkin/menu-hd\.png$' '/usr/share/games/velkin/sfx/001\.wav$' \
    '/usr/share/man/man6/velkin\.6\.gz$' '/usr/share/doc/velkin/copyright$' '/usr/share/doc/velkin/changelog\.gz$' \
    '/usr/share/applications/[a-z.]*\.desktop$' '/usr/share/metainfo/[a-z.]*\.metainfo\.xml$' \
    '/usr/share/mime/packages/[a-z.]*\.xml$' \
    '/usr/share/icons/hicolor/16x16/apps/[a-z.]*\.png$' '/usr/share/icons/hicolor/256x256/apps/[a-z.]*\.png$' \
    '/usr/share/icons/hicolor/scalable/apps/[a-z.]*\.svg$'; do
    grep -qE "^\.$f" <<<"$files" || fail "the package lacks $f"
  done
  grep -q '^\./usr/local\|^\./usr/bin/' <<<"$files" && fail "files outside Debian's places for a game"
  # Unpacked anywhere, the executable finds the data beside it (before it
  # looks for a display, so none is needed to tell).
  dpkg-deb -x "$deb" "$work/unpacked" || fail "the package does not unpack"
  (cd "$run" && exec env -u DISPLAY HOME="$work/home" timeout 20 "$work/unpacked/usr/games/velkin") \
    >"$work/unpacked.out" 2>"$work/unpacked.err"
  grep -q "no data folder" "$work/unpacked.err" && fail "the unpacked game did not find its data: $(cat "$work/unpacked.err")"
  grep -q "no display" "$work/unpacked.err" || fail "the unpacked game said: $(cat "$work/unpacked.err")"
  lintian "$deb" >"$work/lintian.log" 2>&1
  grep -E '^E: ' "$work/lintian.log" && fail "lintian reports errors: $(grep -E '^E: ' "$work/lintian.log")"
  note "lintian: $(grep -cE '^[EW]: ' "$work/lintian.log") errors and warnings"
  apt-get install --simulate "$deb" >"$work/apt.log" 2>&1 ||
    fail "apt-get install --simulate: $(tail -n 5 "$work/apt.log")"
  grep -q "^Inst velkin " "$work/apt.log" || fail "apt-get would not install velkin: $(tail -n 5 "$work/apt.log")"
}

case "$scenario" in
installed | options | package) "scenario_$scenario" ;;
*) fail "unknown scenario" ;;
esac

echo "PASS ($scenario)"
