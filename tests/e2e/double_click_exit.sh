#!/usr/bin/env bash
# A real double-click on "Exit" in the main menu: the first click asks "Exit?", the second
# press of the double-click is no click of its own, so the game is still asking. "Y" then
# answers the question (YES is selected) and the game ends with status 0.
source "$(dirname "$0")/lib.sh"

e2e_install
e2e_start
wait_scene Menu 30
sleep 0.5
xdotool windowfocus --sync "$e2e_window" 2>/dev/null || true
# The "Exit" button's middle; the pointer rests on it first so the menu picks it.
xdotool mousemove --window "$e2e_window" 320 485
sleep 0.5
xdotool click --repeat 2 --delay 120 1
sleep 1.5
e2e_shot double_click_exit
kill -0 "$e2e_pid" 2>/dev/null || fail "the double-click ended the game without asking"
# Only "Exit?" ends the game on Y; the menu would ignore it.
xdotool key y
for _ in $(seq 50); do
  kill -0 "$e2e_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$e2e_pid" 2>/dev/null && fail "the game was not asking \"Exit?\" after the double-click"
e2e_status=0
wait "$e2e_pid" || e2e_status=$?
e2e_pid=""
[ "$e2e_status" = 0 ] || fail "exit status $e2e_status"
echo "double-click on Exit: still asking, Y answered it, exit 0"
