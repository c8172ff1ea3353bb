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

# Copies the program and everything it loads into the test's own folder.
e2e_install() {
  cp "$e2e_build/tarnwick" "$e2e_folder/"
  for d in Data Sound; do [ -d "$e2e_build/$d" ] && cp -r "$e2e_build/$d" "$e2e_folder/"; done
  return 0
}

# Starts the game and waits for its window; sets e2e_pid and e2e_window.
e2e_start() {
  (cd "$e2e_folder" && exec ./tarnwick >"$e2e_folder/game.log" 2>&1) &
  e2e_pid=$!
  e2e_window=""
  for _ in $(seq 200); do  # 20 s: a loaded machine starts slowly
    e2e_window=$(xdotool search --name '^Tarnwick$' 2>/dev/null | head -1 || true)
    [ -n "$e2e_window" ] && break
    kill -0 "$e2e_pid" 2>/dev/null || { cat "$e2e_folder/game.log"; echo "the game ended early"; exit 1; }
    sleep 0.1
  done
  [ -n "$e2e_window" ] || { echo "no window titled Tarnwick"; exit 1; }
}

# Screenshot of the whole screen into e2e-shots/<name>.png.
e2e_shot() { import -window root "$e2e_shots/$1.png"; }

# Sends a signal and waits for the game to end; sets e2e_status.
e2e_stop() {
  kill "-$1" "$e2e_pid"
  e2e_status=0
  wait "$e2e_pid" || e2e_status=$?
  e2e_pid=""
}

# A failure says what the game itself said, and whether it was still running.
fail() {
  echo "FAIL: $*"
  if [ -n "$e2e_pid" ]; then
    kill -0 "$e2e_pid" 2>/dev/null && echo "(the game is still running)" || echo "(the game had ended)"
  fi
  [ -s "$e2e_folder/game.log" ] && { echo "--- the game's log:"; tail -20 "$e2e_folder/game.log"; }
  exit 1
}

# ---------------------------------------------------------------------------------------------
# Playing the game with real keys

# Keys go to the game's window, which takes the keyboard focus first.
keys() {
  xdotool windowfocus --sync "$e2e_window" 2>/dev/null || true
  for k in "$@"; do
    xdotool key "$k"
    sleep 0.25
  done
}
hold() {  # hold <key> <seconds>
  xdotool windowfocus --sync "$e2e_window" 2>/dev/null || true
  xdotool keydown "$1"
  sleep "$2"
  xdotool keyup "$1"
}

# Waits for the game to end by itself; fails after 10 s.
wait_exit() {
  for _ in $(seq 100); do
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
# again answers it, which always leaves the main menu on its seventh item.
cursor_on_seven() { keys Escape Escape; }

# Plays single-player games from the main menu until one ends in the name entry (the table
# must let any catch in); fails after four games without a catch. Screenshots go to
# e2e-shots/<prefix>_5_level.png, <prefix>_6_reeling.png and <prefix>_7_game_over_<n>.png.
play_to_name_entry() {
  local reached game over step seen
  reached=""
  for game in 1 2 3 4; do
    cursor_on_seven
    keys Down Return
    sleep 1
    [ "$game" = 1 ] && e2e_shot "${1}_5_level"
    # Fish in the water: lower the hook through them and reel in for a while, then let the
    # clock run out. A level completed on the way only means a longer game.
    over=""
    for step in $(seq 40); do
      seen=$(probe)
      if [ "$seen" = over ] && [ -z "$over" ]; then
        over=yes
        cp "$e2e_folder/probe.png" "$e2e_shots/${1}_7_game_over_$game.png"
      fi
      [ "$seen" = entry ] && { reached=yes; break; }
      if [ -z "$over" ] && [ "$step" -le 20 ]; then
        # Short strokes through the upper water, where the hook rises through more fish.
        hold Down 0.7
        sleep 0.6
        [ "$step" = 3 ] && [ "$game" = 1 ] && e2e_shot "${1}_6_reeling"
      else
        sleep 1
      fi
      # Back at the menu: this game caught nothing.
      [ -n "$over" ] && [ "$seen" = "" ] && [ "$step" -gt 22 ] && break
    done
    [ -n "$reached" ] && break
    echo "game $game caught nothing; playing again"
  done
  [ -n "$reached" ] || fail "four games and not one catch: no name entry"
}

# A quicker way to the name entry: a few strokes of the hook, then Escape and "Yes" to end the
# game at once; a game that caught nothing goes back to the menu and is played again. Fails
# after six games without a catch. The level's screenshot goes to e2e-shots/<prefix>_5_level.png.
quit_to_name_entry() {
  local game stroke
  for game in 1 2 3 4 5 6; do
    cursor_on_seven
    keys Down Return
    sleep 1
    [ "$game" = 1 ] && e2e_shot "${1}_5_level"
    for stroke in $(seq 8); do
      hold Down 0.7
      sleep 0.6
    done
    # Return answers the question Escape asks; a loaded machine can take a while to ask it.
    keys Escape
    sleep 1.5
    keys Return
    # The name entry comes after the game-over steps; a loaded machine can take seconds more, and
    # a key sent before it arrives would land in it.
    for _ in $(seq 20); do
      sleep 0.4
      [ "$(probe)" = entry ] && return 0
    done
    echo "game $game caught nothing; playing again"
  done
  fail "six games and not one catch: no name entry"
}
