#!/usr/bin/env bash
# A whole game with real key presses: the first start writes the defaults, the Options screen
# and back, leaving through "Exit?"; then, against a table of zeros, a game played with the
# hook until the time runs out, GAME OVER, a name typed into the table, the high-score screen
# showing it, and "Exit?" -> "Yes". Both runs must end with status 0, and Config.cfg must hold
# the new entry. Screenshots of each step go to e2e-shots/play_<step>.png.
source "$(dirname "$0")/lib.sh"

e2e_install

# --- First start: defaults, Options and back, leave.
[ ! -e "$e2e_folder/Config.cfg" ] || fail "Config.cfg before the first start"
e2e_start
wait_scene Menu 30
[ -f "$e2e_folder/Config.cfg" ] || fail "no Config.cfg written at start-up"
cursor_on_seven
e2e_shot play_1_menu
keys Down Down
press_for_scene Options Return
sleep 0.5
e2e_shot play_2_options
press_for_scene Menu Escape
sleep 0.5
e2e_shot play_3_menu_again
press_for_scene 'Exit\?' Escape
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
play_to_name_entry play
e2e_shot play_8_name_entry
keys BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
xdotool keydown Shift_L
keys r
xdotool keyup Shift_L
keys u l e s
sleep 0.3
e2e_shot play_9_name_typed
keys Return
wait_scene HiScores 15
sleep 1
e2e_shot play_10_high_scores
press_for_scene Menu Escape
press_for_scene 'Exit\?' Escape
sleep 0.5
e2e_shot play_11_exit_question
keys y
wait_exit
[ "$e2e_status" = 0 ] || fail "second run ended with status $e2e_status"

read -r score name < <(table_entry 1)
[ "$name" = "Rules" ] || fail "Config.cfg's first entry is \"$name\", not the name typed"
[ "$score" != 0 ] || fail "the new entry has no score"
echo "play through: options and back, a game to GAME OVER, \"Rules\" entered with $score points and saved, exit 0 twice"
