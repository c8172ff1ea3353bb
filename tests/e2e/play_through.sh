#!/usr/bin/env bash
# A whole game with real key presses: the first start writes the defaults, the Options screen
# and back, leaving through "Exit?"; then, against a table of zeros, a game played with the
# hook until the time runs out, GAME OVER, a name typed into the table, the high-score screen
# showing it, and "Exit?" -> "Yes". Both runs must end with status 0, and Config.cfg must hold
# the new entry. Screenshots of each step go to e2e-shots/play_<step>.png.
source "$(dirname "$0")/lib.sh"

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
  local box banner
  box=$(convert "$e2e_folder/probe.png" -crop 12x12+381+383 +repage -format '%[fx:mean>0.85]' info:)
  banner=$(convert "$e2e_folder/probe.png" -crop 180x30+270+285 +repage -fill black -fuzz 12% \
    +opaque 'rgb(255,210,0)' -format '%[fx:mean>0.08]' info:)
  if [ "$box" = 1 ]; then echo entry; elif [ "$banner" = 1 ]; then echo over; fi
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

e2e_install
# The pointer's first position picks a menu item of its own; Escape asks "Exit?" and Escape
# again answers it, which always leaves the main menu on its seventh item.
cursor_on_seven() { keys Escape Escape; }

# --- First start: defaults, Options and back, leave.
[ ! -e "$e2e_folder/Config.cfg" ] || fail "Config.cfg before the first start"
e2e_start
sleep 2
[ -f "$e2e_folder/Config.cfg" ] || fail "no Config.cfg written at start-up"
cursor_on_seven
e2e_shot play_1_menu
keys Down Down Return
sleep 0.5
e2e_shot play_2_options
keys Escape
sleep 0.5
e2e_shot play_3_menu_again
keys Escape
sleep 0.5
e2e_shot play_4_exit_question
keys y
wait_exit
[ "$e2e_status" = 0 ] || fail "first run ended with status $e2e_status"

# --- A table of zeros: any score that is not zero makes it.
python3 - "$e2e_folder/Config.cfg" <<'PY'
import struct, sys
path = sys.argv[1]
data = bytearray(open(path, "rb").read())
for i in range(10):
    struct.pack_into("<I", data, 36 + 20 * i + 16, 0 ^ 12345)
open(path, "wb").write(bytes(data))
PY

# --- Second start: games until one ends in the name entry.
e2e_start
sleep 2
reached=""
for game in 1 2 3 4; do
  cursor_on_seven
  keys Down Return
  sleep 1
  [ "$game" = 1 ] && e2e_shot play_5_level
  # Fish in the water: lower the hook through them and reel in for a while, then let the
  # clock run out. A level completed on the way only means a longer game.
  over=""
  for step in $(seq 40); do
    seen=$(probe)
    if [ "$seen" = over ] && [ -z "$over" ]; then
      over=yes
      cp "$e2e_folder/probe.png" "$e2e_shots/play_7_game_over_$game.png"
    fi
    [ "$seen" = entry ] && { reached=yes; break; }
    if [ -z "$over" ] && [ "$step" -le 20 ]; then
      # Short strokes through the upper water, where the hook rises through more fish.
      hold Down 0.7
      sleep 0.6
      [ "$step" = 3 ] && [ "$game" = 1 ] && e2e_shot play_6_reeling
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
e2e_shot play_8_name_entry
keys BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
xdotool keydown Shift_L
keys r
xdotool keyup Shift_L
keys u l e s
sleep 0.3
e2e_shot play_9_name_typed
keys Return
sleep 1
e2e_shot play_10_high_scores
keys Escape Escape
sleep 0.5
e2e_shot play_11_exit_question
keys y
wait_exit
[ "$e2e_status" = 0 ] || fail "second run ended with status $e2e_status"

read -r score name < <(table_entry 1)
[ "$name" = "Rules" ] || fail "Config.cfg's first entry is \"$name\", not the name typed"
[ "$score" != 0 ] || fail "the new entry has no score"
echo "play through: options and back, a game to GAME OVER, \"Rules\" entered with $score points and saved, exit 0 twice"
