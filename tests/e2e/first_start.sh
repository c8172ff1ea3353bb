#!/usr/bin/env bash
# The real program started with no Config.cfg: an 800 x 600 window titled "Tarnwick", the
# default Config.cfg written, and on SIGTERM the file saved and a clean exit.
source "$(dirname "$0")/lib.sh"

e2e_install
[ ! -e "$e2e_folder/Config.cfg" ] || fail "Config.cfg before the first start"
e2e_start
wait_scene Menu 30  # start-up is over: the defaults are written
geometry=$(xdotool getwindowgeometry "$e2e_window" | awk '/Geometry/ {print $2}')
[ "$geometry" = "800x600" ] || fail "window is $geometry, not 800x600"
e2e_shot first_start
[ "$(identify -format '%wx%h' "$e2e_shots/first_start.png")" = "800x600" ] || fail "screenshot size"

[ -f "$e2e_folder/Config.cfg" ] || fail "no Config.cfg written at start-up"
[ "$(stat -c %s "$e2e_folder/Config.cfg")" = 240 ] || fail "Config.cfg is not 240 bytes"
rm "$e2e_folder/Config.cfg"  # the save on SIGTERM must write it again

e2e_stop TERM
[ "$e2e_status" = 0 ] || fail "exit status $e2e_status after SIGTERM"
[ -f "$e2e_folder/Config.cfg" ] || fail "Config.cfg not saved on SIGTERM"
[ "$(stat -c %s "$e2e_folder/Config.cfg")" = 240 ] || fail "saved Config.cfg is not 240 bytes"
# Defaults: music and sound on, "GAME" as the game name.
[ "$(head -c 2 "$e2e_folder/Config.cfg" | od -An -tu1 | tr -s ' ')" = " 1 1" ] || fail "flags"
[ "$(dd if="$e2e_folder/Config.cfg" bs=1 skip=16 count=4 2>/dev/null)" = "GAME" ] || fail "game name"
echo "first start: window 800x600, Config.cfg written and saved, exit 0"
