#!/usr/bin/env bash
# With the X keyboard layout switched to German, a name typed on the Options screen arrives as
# typed: on a German keyboard Z and Y swap places, and the game must follow the layout.
source "$(dirname "$0")/lib.sh"

command -v setxkbmap >/dev/null || { echo "setxkbmap missing (x11-xkb-utils)"; exit 77; }
previous=$(setxkbmap -query | awk '/layout/ {print $2}')
restore_layout() { setxkbmap "${previous:-us}" 2>/dev/null || true; e2e_cleanup; }
trap restore_layout EXIT

keys() {
  xdotool windowfocus --sync "$e2e_window" 2>/dev/null || true
  for k in "$@"; do
    xdotool key "$k"
    sleep 0.25
  done
}

e2e_install
e2e_start
wait_scene Menu 30
sleep 0.5
# Switched while the game is connected: Xvfb goes back to its default keymap whenever its last
# client leaves, so a layout set before the game starts would not last.
setxkbmap de || fail "cannot switch the layout to German"
[ "$(setxkbmap -query | awk '/layout/ {print $2}')" = de ] || fail "the layout did not change"
sleep 0.5
xdotool mousemove 2 2
# Escape Escape leaves the main menu on its seventh item; Down Down is Options, whose cursor
# starts on Back: Up is the name row, and Enter edits it.
keys Escape Escape Down Down Return
sleep 0.5
keys Up Return
# xdotool picks the key that gives each letter in the current layout: z is the key right of T.
xdotool windowfocus --sync "$e2e_window" 2>/dev/null || true
xdotool keydown Shift_L
keys z
xdotool keyup Shift_L
xdotool type --delay 150 "yzzy7q"
sleep 0.3
e2e_shot german_layout_typed
# Enter ends the entry, Escape to the menu, Escape asks "Exit?", Y saves and leaves.
keys Return Escape Escape y
for _ in $(seq 50); do
  kill -0 "$e2e_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$e2e_pid" 2>/dev/null && fail "the game did not end after Exit? -> Yes"
wait "$e2e_pid" || fail "exit status $?"
e2e_pid=""
name=$(python3 -c 'import sys; d=open(sys.argv[1],"rb").read(); print(d[5:5+d[4]].decode("latin-1"))' \
  "$e2e_folder/Config.cfg")
[ "$name" = "Zyzzy7q" ] || fail "typed Zyzzy7q on a German layout, the game stored \"$name\""
echo "German layout: the name arrived as typed ($name)"
