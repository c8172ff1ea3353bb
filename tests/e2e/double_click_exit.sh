#!/usr/bin/env bash
# A real double-click on "Exit" in the main menu: the first click asks "Exit?", the second
# press of the double-click is no click of its own, so the game is still asking. "Y" then
# answers the question (YES is selected) and the game ends with status 0.
source "$(dirname "$0")/lib.sh"

e2e_install
e2e_start
wait_scene Menu 30
xdotool windowfocus --sync "$e2e_window" 2>/dev/null || true
# The "Exit" button's middle; the pointer rests on it first so the menu picks it.
xdotool mousemove --window "$e2e_window" 320 485
xdotool click --repeat 2 --delay 120 1
wait_scene 'Exit\?' 15
# The game takes its events in order: once it has seen a key sent after the clicks, it has
# handled both of them. Shift does nothing on any screen.
seen=$(keys_seen)
xdotool key Shift_L
sees_key_after "$seen" || fail "the double-click ended the game without asking, or the game took no key after it"
e2e_shot double_click_exit
[ "$(scene_now)" = 'Exit?' ] || fail "after the double-click the scene is \"$(scene_now)\", not Exit?"
# Only "Exit?" ends the game on Y; the menu would ignore it.
keys y
wait_exit
[ "$e2e_status" = 0 ] || fail "exit status $e2e_status"
echo "double-click on Exit: still asking, Y answered it, exit 0"
