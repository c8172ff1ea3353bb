#!/usr/bin/env bash
# With the X keyboard layout switched to German, a name typed on the Options screen arrives as
# typed: on a German keyboard Z and Y swap places, and the game must follow the layout.
source "$(dirname "$0")/lib.sh"

command -v setxkbmap >/dev/null || { echo "setxkbmap missing (x11-xkb-utils)"; exit 77; }
previous=$(setxkbmap -query | awk '/layout/ {print $2}')
restore_layout() { setxkbmap "${previous:-us}" 2>/dev/null || true; e2e_cleanup; }
trap restore_layout EXIT

e2e_install
e2e_start
wait_scene Menu 30
# Switched while the game is connected: Xvfb goes back to its default keymap whenever its last
# client leaves, so a layout set before the game starts would not last.
setxkbmap de || fail "cannot switch the layout to German"
[ "$(setxkbmap -query | awk '/layout/ {print $2}')" = de ] || fail "the layout did not change"
# Escape Escape leaves the main menu on its seventh item; Down Down is Options, whose cursor
# starts on Back: Up is the name row, and Enter edits it.
xdotool mousemove 2 2
cursor_on_seven
keys Down Down
press_for_scene Options Return
keys Up Return
# xdotool picks the key that gives each letter in the current layout: z is the key right of T.
xdotool windowfocus --sync "$e2e_window" 2>/dev/null || true
xdotool keydown Shift_L
keys z
xdotool keyup Shift_L
typed="yzzy7q"
for (( i = 0; i < ${#typed}; i++ )); do
  seen=$(keys_seen)
  xdotool type "${typed:i:1}"
  sees_key_after "$seen" || fail "the game did not see \"${typed:i:1}\" typed"
done
e2e_shot german_layout_typed
# Enter ends the entry, Escape to the menu, Escape asks "Exit?", Y saves and leaves.
keys Return
press_for_scene Menu Escape
press_for_scene 'Exit\?' Escape
keys y
wait_exit
[ "$e2e_status" = 0 ] || fail "exit status $e2e_status"
name=$(python3 -c 'import sys; d=open(sys.argv[1],"rb").read(); print(d[5:5+d[4]].decode("latin-1"))' \
  "$e2e_folder/Config.cfg")
[ "$name" = "Zyzzy7q" ] || fail "typed Zyzzy7q on a German layout, the game stored \"$name\""
echo "German layout: the name arrived as typed ($name)"
