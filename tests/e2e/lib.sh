# Shared steps of the end-to-end tests: a copy of the game in a fresh folder, started under
# the X server in DISPLAY, found by its window, photographed, and stopped.
set -euo pipefail

e2e_build=$(cd "$1" && pwd)
e2e_shots="$e2e_build/e2e-shots"
mkdir -p "$e2e_shots"
[ -n "${DISPLAY:-}" ] || { echo "no DISPLAY: the test command starts Xvfb"; exit 1; }

e2e_folder=$(mktemp -d)
e2e_pid=""
e2e_cleanup() {
  [ -n "$e2e_pid" ] && kill -KILL "$e2e_pid" 2>/dev/null || true
  rm -rf "$e2e_folder"
}
trap e2e_cleanup EXIT
# A time limit's TERM (ctest's, or the load loop's) ends the script through its EXIT trap, which
# stops the game and whatever else the script started.
trap 'exit 143' INT TERM

# Copies the program and everything it loads into the test's own folder.
e2e_install() {
  cp "$e2e_build/tarnwick" "$e2e_folder/"
  for d in Data Sound; do [ -d "$e2e_build/$d" ] && cp -r "$e2e_build/$d" "$e2e_folder/"; done
  return 0
}

# Starts the game and waits for its window; sets e2e_pid and e2e_window.
e2e_start() {
  # The debug log names every change of scene and every key the game saw: the steps below wait
  # for the scene they need, and a failure shows what the game went through.
  (cd "$e2e_folder" && TARNWICK_LOG=debug exec ./tarnwick >"$e2e_folder/game.log" 2>&1) &
  e2e_pid=$!
  e2e_window=""
  local deadline=$(( SECONDS + 60 ))  # a heavily loaded machine starts slowly
  while [ -z "$e2e_window" ] && [ "$SECONDS" -lt "$deadline" ]; do
    e2e_window=$(xdotool search --name '^Tarnwick$' 2>/dev/null | head -1 || true)
    kill -0 "$e2e_pid" 2>/dev/null || { cat "$e2e_folder/game.log"; echo "the game ended early"; exit 1; }
    [ -n "$e2e_window" ] || sleep 0.1
  done
  [ -n "$e2e_window" ] || fail "no window titled Tarnwick after 60 s"
}

# Screenshot of the whole screen into e2e-shots/<name>.png.
e2e_shot() { import -window root "$e2e_shots/$1.png"; }

# Sends a signal and waits up to 30 s for the game to end; sets e2e_status.
e2e_stop() {
  kill "-$1" "$e2e_pid"
  for _ in $(seq 300); do
    kill -0 "$e2e_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$e2e_pid" 2>/dev/null && fail "the game did not end within 30 s of SIG$1"
  e2e_status=0
  wait "$e2e_pid" || e2e_status=$?
  e2e_pid=""
}

# A failure says what the game itself said, and whether it was still running or how it ended.
fail() {
  echo "FAIL: $*"
  if [ -n "$e2e_pid" ]; then
    if kill -0 "$e2e_pid" 2>/dev/null; then
      echo "(the game is still running)"
    else
      local status=0
      wait "$e2e_pid" 2>/dev/null || status=$?
      e2e_pid=""
      echo "(the game had ended, exit status $status)"
    fi
  fi
  [ -s "$e2e_folder/game.log" ] && { echo "--- the game's log:"; grep -v '^ALSA lib' "$e2e_folder/game.log" | tail -40; }
  exit 1
}

# The scene the game last reported ("Menu", "Exit?", "Game", ...); empty before the first.
scene_now() {
  sed -n 's/^[0-9:.]* scene: .* -> //p' "$e2e_folder/game.log" 2>/dev/null | tail -1
}

# Waits until the scene is one of a|b|... (an extended regular expression), for up to the given
# seconds (10 unless told); returns 1 on time-out and fails if the game ended meanwhile.
reaches_scene() {
  local tries=$(( ${2:-10} * 10 ))
  for _ in $(seq "$tries"); do
    [[ "$(scene_now)" =~ ^($1)$ ]] && return 0
    kill -0 "$e2e_pid" 2>/dev/null || fail "the game ended while waiting for the scene $1"
    sleep 0.1
  done
  return 1
}

# As reaches_scene, but a time-out fails the test.
wait_scene() {
  reaches_scene "$1" "${2:-10}" || fail "the scene is \"$(scene_now)\" after ${2:-10} s, not $1"
}

# How many key releases the game has seen so far.
keys_seen() { grep -c ' input: key ' "$e2e_folder/game.log" 2>/dev/null || true; }

# Presses a key until the scene becomes one of a|b|...: a key that arrives before the game
# takes the focus is lost, and keys sends it again. Fails after five presses (or as many as the
# third argument says). Only for keys that do nothing where they are not wanted.
press_for_scene() {
  local scene=$1 key=$2
  for _ in $(seq "${3:-5}"); do
    keys "$key"
    reaches_scene "$scene" 3 && return 0
  done
  fail "$key did not lead to the scene $scene (it is \"$(scene_now)\")"
}

# ---------------------------------------------------------------------------------------------
# Playing the game with real keys

# Waits up to 10 s for the game to have seen more than the given number of key releases;
# returns 1 if it has not (or has ended meanwhile).
sees_key_after() {
  for _ in $(seq 100); do
    [ "$(keys_seen)" -gt "$1" ] && return 0
    kill -0 "$e2e_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# Keys go to the game's window, which takes the keyboard focus first. Each key is sent once the
# game has seen the one before: a loaded machine is slow to take keys, and a key sent before the
# window has the focus is lost. A key the game has not seen after 10 s was lost and is sent
# again (never sooner, so a slow key is never doubled); three losses in a row fail the test.
keys() {
  local k seen try
  for k in "$@"; do
    for try in 1 2 3 4; do
      [ "$try" = 4 ] && fail "the game did not see the key $k (sent three times)"
      seen=$(keys_seen)
      xdotool windowfocus --sync "$e2e_window" 2>/dev/null || true
      xdotool key "$k"
      sees_key_after "$seen" && break
      kill -0 "$e2e_pid" 2>/dev/null || return 0  # the key ended the game
    done
  done
}
hold() {  # hold <key> <seconds>
  xdotool windowfocus --sync "$e2e_window" 2>/dev/null || true
  xdotool keydown "$1"
  sleep "$2"
  xdotool keyup "$1"
}

# Waits for the game to end by itself; fails after 30 s.
wait_exit() {
  for _ in $(seq 300); do
    kill -0 "$e2e_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$e2e_pid" 2>/dev/null && fail "the game did not end after Exit? -> Yes"
  e2e_status=0
  wait "$e2e_pid" || e2e_status=$?
  e2e_pid=""
}

# Looks at the screen: "entry" for the name-entry box (the only screen with the white check
# box at (378, 380)), "over" for the GAME OVER banner (much of the highlight colour where it is
# written), "" otherwise.
probe() {
  import -window root "$e2e_folder/probe.png"
  local box panel banner
  box=$(convert "$e2e_folder/probe.png" -crop 12x12+381+383 +repage -format '%[fx:mean>0.85]' info:)
  # The check box lies on the entry's dark panel; the high-score table is light there.
  panel=$(convert "$e2e_folder/probe.png" -crop 20x20+215+300 +repage -format '%[fx:mean<0.5]' info:)
  banner=$(convert "$e2e_folder/probe.png" -crop 180x30+270+285 +repage -fill black -fuzz 12% \
    +opaque 'rgb(255,210,0)' -format '%[fx:mean>0.08]' info:)
  if [ "$box" = 1 ] && [ "$panel" = 1 ]; then echo entry; elif [ "$banner" = 1 ]; then echo over; fi
}

# Score and name of table entry i (1..10) in Config.cfg (names are stored scrambled).
table_entry() {
  python3 - "$e2e_folder/Config.cfg" "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
i = int(sys.argv[2])
entry = data[36 + 20 * (i - 1): 36 + 20 * i]
name = bytes((c - i) % 256 for c in entry[1:1 + entry[0]]).decode("latin-1")
print(struct.unpack("<I", entry[16:20])[0] ^ 12345, name)
PY
}

# The pointer's first position picks a menu item of its own; Escape asks "Exit?" and Escape
# again answers it, which always leaves the main menu on its seventh item. Waits for the menu
# first: a loaded machine starts slowly.
cursor_on_seven() {
  wait_scene Menu 30
  press_for_scene 'Exit\?' Escape
  press_for_scene Menu Escape
}

# From the main menu, the cursor on its seventh item: Down and Return start a game.
start_game() {
  keys Down
  press_for_scene Game Return
}

# Plays single-player games from the main menu until one ends in the name entry (the table
# must let any catch in); fails after four games without a catch. Screenshots go to
# e2e-shots/<prefix>_5_level.png, <prefix>_6_reeling.png and <prefix>_7_game_over_<n>.png.
play_to_name_entry() {
  local game over
  for game in 1 2 3 4; do
    cursor_on_seven
    start_game
    sleep 1
    [ "$game" = 1 ] && e2e_shot "${1}_5_level"
    # Fish in the water: lower the hook through them and reel in for a while, then let the
    # clock run out. A level completed on the way only means a longer game.
    over=""
    hook_strokes 3
    [ "$game" = 1 ] && e2e_shot "${1}_6_reeling"
    hook_strokes 17
    # The clock runs out; the GAME OVER banner, then the name entry or the menu.
    local deadline=$(( SECONDS + 90 ))
    while [ "$SECONDS" -lt "$deadline" ]; do
      [[ "$(scene_now)" =~ ^(EnterName|Menu)$ ]] && break
      if [ -z "$over" ] && [ "$(probe)" = over ]; then
        over=yes
        cp "$e2e_folder/probe.png" "$e2e_shots/${1}_7_game_over_$game.png"
      fi
      kill -0 "$e2e_pid" 2>/dev/null || fail "the game ended while a level was running"
      sleep 0.5
    done
    [ "$(scene_now)" = EnterName ] && { wait_entry_drawn "$1"; return 0; }
    [ "$(scene_now)" = Menu ] || fail "the game did not end in 90 s (the scene is \"$(scene_now)\")"
    echo "game $game caught nothing; playing again"
  done
  fail "four games and not one catch: no name entry"
}

# Up to n short strokes of the hook through the upper water, where it rises through more fish.
# They stop when the level has ended: the first level's clock is short, and on a slow machine
# it can run out during them.
hook_strokes() {
  for _ in $(seq "$1"); do
    [ "$(scene_now)" = Game ] || return 0
    hold Down 0.7
    sleep 0.6
  done
}

# The name entry is on screen (its scene may come a frame before its picture).
wait_entry_drawn() {
  local deadline=$(( SECONDS + 20 ))
  while [ "$SECONDS" -lt "$deadline" ]; do
    [ "$(probe)" = entry ] && return 0
    sleep 0.2
  done
  cp "$e2e_folder/probe.png" "$e2e_shots/${1}_fail_entry.png"
  fail "the scene is EnterName but the entry is not on screen (e2e-shots/${1}_fail_entry.png)"
}

# A quicker way to the name entry: a few strokes of the hook, then Escape and "Yes" to end the
# game at once; a game that caught nothing goes back to the menu and is played again. Fails
# after six games without a catch. The level's screenshot goes to e2e-shots/<prefix>_5_level.png.
quit_to_name_entry() {
  local game
  for game in 1 2 3 4 5 6; do
    cursor_on_seven
    start_game
    sleep 1
    [ "$game" = 1 ] && e2e_shot "${1}_5_level"
    hook_strokes 8
    # A level completed during the strokes counts its bonus and shows the next level's banner
    # first: Escape asks only once play is back.
    if [ "$(scene_now)" = Game ]; then
      press_for_scene 'ExitGame\?|GameOver|GameOver2|EnterName|Menu' Escape 10
    fi
    if [ "$(scene_now)" = 'ExitGame?' ]; then
      press_for_scene 'GameOver|GameOver2|EnterName|Menu' Return
    fi
    wait_scene 'EnterName|Menu' 30
    [ "$(scene_now)" = EnterName ] && { wait_entry_drawn "$1"; return 0; }
    echo "game $game caught nothing; playing again"
  done
  fail "six games and not one catch: no name entry"
}
