#!/usr/bin/env bash
# The world high scores against our own score server on loopback, with real keys: a game to
# the name entry, the box ticked, and Enter while the server is down shows "Can't connect to
# server!" and leaves the local table as it was; the server started and Enter again stores the
# score in the server's database, on its table page and in the local table. Screenshots go to
# e2e-shots/world_<step>.png.
source "$(dirname "$0")/lib.sh"

server_pid=""
stop_server() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  server_pid=""
}
trap 'e2e_cleanup; stop_server' EXIT

key=$(sed -n 's/^TARNWICK_SUBMISSION_KEY:STRING=//p' "$e2e_build/CMakeCache.txt")
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
database="$e2e_folder/scores.db"
export TARNWICK_SCORE_SERVER="http://127.0.0.1:$port"

start_server() {
  "$e2e_build/tarnwick-scores" --port "$port" --bind 127.0.0.1 --db "$database" --key "${key:-T}" \
    2>>"$e2e_folder/server.log" &
  server_pid=$!
  for _ in $(seq 50); do
    grep -q "listening on" "$e2e_folder/server.log" 2>/dev/null && return 0
    sleep 0.1
  done
  cat "$e2e_folder/server.log"
  fail "the score server did not start"
}

# The message box: a second top-level window named like the game's (xdotool's search does not
# see it, xwininfo does).
message_box() {
  xwininfo -root -children 2>/dev/null | awk '/"Tarnwick"/ && $1 != win { print $1; exit }' win="$(printf '0x%x' "$e2e_window")"
}

e2e_install
# --- First start writes the defaults; then a table of zeros, so that any catch makes it.
e2e_start
cursor_on_seven
press_for_scene 'Exit\?' Escape
keys y
wait_exit
python3 - "$e2e_folder/Config.cfg" <<'PY'
import struct, sys
path = sys.argv[1]
data = bytearray(open(path, "rb").read())
for i in range(10):
    struct.pack_into("<I", data, 36 + 20 * i + 16, 0 ^ 12345)
open(path, "wb").write(bytes(data))
PY
table_before=$(md5sum <"$e2e_folder/Config.cfg")

# --- A game to the name entry, the name typed and the box ticked, with no server listening.
e2e_start
quit_to_name_entry world
keys BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
xdotool keydown Shift_L
keys w
xdotool keyup Shift_L
keys o r l d 1
# The tick: once the game has seen a key sent after the click, the click is handled; then the
# box is looked at until its tick is drawn.
e2e_shot world_7_entry
box_mean() { convert "$1" -crop 12x12+381+383 +repage -format '%[fx:mean]' info:; }
unticked=$(box_mean "$e2e_shots/world_7_entry.png")
xdotool mousemove --window "$e2e_window" 387 389 click 1
seen=$(keys_seen)
xdotool key Shift_L
sees_key_after "$seen" || fail "the game took no key after the click on the box"
for _ in $(seq 50); do
  e2e_shot world_8_box_ticked
  python3 -c "import sys; sys.exit(0 if abs($(box_mean "$e2e_shots/world_8_box_ticked.png") - $unticked) > 0.05 else 1)" && break
  sleep 0.3
done
python3 -c "import sys; sys.exit(0 if abs($(box_mean "$e2e_shots/world_8_box_ticked.png") - $unticked) > 0.05 else 1)" ||
  fail "the check box did not change on screen after the click (e2e-shots/world_8_box_ticked.png)"
keys Return
box=""
for _ in $(seq 150); do  # the connection is refused at once; a slow machine gets 15 s
  box=$(message_box)
  [ -n "$box" ] && break
  sleep 0.1
done
[ -n "$box" ] || { e2e_shot world_fail_no_box; fail "no message box after Enter with the server down"; }
sleep 0.5
e2e_shot world_9_cannot_connect
xdotool windowfocus --sync "$box" 2>/dev/null || true
xdotool key Return
for _ in $(seq 150); do [ -z "$(message_box)" ] && break; sleep 0.1; done
[ -z "$(message_box)" ] || fail "the message box did not close on Enter"
[ "$(md5sum <"$e2e_folder/Config.cfg")" = "$table_before" ] || fail "Config.cfg changed after a failed submission"
# The dialog looks as it did before Enter: the name typed, the box ticked (once the game has
# drawn itself again where the box was).
for _ in $(seq 50); do
  e2e_shot world_10_entry_again
  differing=$(compare -metric AE -fuzz 5% "$e2e_shots/world_8_box_ticked.png[300x150+250+250]" \
    "$e2e_shots/world_10_entry_again.png[300x150+250+250]" null: 2>&1 || true)
  [ "${differing%%.*}" -lt 100 ] && break
  sleep 0.3
done
[ "${differing%%.*}" -lt 100 ] || fail "the name entry did not stay as it was ($differing pixels differ)"

# --- The server is back: Enter again stores the score everywhere.
start_server
keys Return
wait_scene HiScores 15
sleep 1
e2e_shot world_11_high_scores
[ -z "$(message_box)" ] || fail "a message box with the server up"
read -r score name < <(table_entry 1)
[ "$name" = "World1" ] || fail "the local table's first entry is \"$name\""
[ "$score" != 0 ] || fail "the local entry has no score"
row=$(python3 - "$database" <<'PY'
import sqlite3, sys
rows = sqlite3.connect(sys.argv[1]).execute("SELECT name, score, address FROM scores").fetchall()
print(" ".join(f"{n}:{s}:{a}" for n, s, a in rows))
PY
)
[ "$row" = "World1:$score:127.0.0.1" ] || fail "the server stored \"$row\", not World1:$score:127.0.0.1"
python3 - "$TARNWICK_SCORE_SERVER/cgi/version.pl?prg=Tarnwick&show&type=0" "$score" <<'PY' || fail "World1 is not on the table page"
import sys, urllib.request
page = urllib.request.urlopen(sys.argv[1], timeout=10).read().decode()
sys.exit(0 if "<td>World1</td>" in page and f">{sys.argv[2]}<" in page else 1)
PY
grep -q "GET /cgi/version.pl?hs&prg=Tarnwick&inf=" "$e2e_folder/server.log" || fail "no submission in the server's log"

press_for_scene Menu Escape
press_for_scene 'Exit\?' Escape
keys y
wait_exit
[ "$e2e_status" = 0 ] || fail "the game ended with status $e2e_status"
stop_server
echo "world score: \"Can't connect to server!\" with the server down and the table kept; $score points stored on the server, on its page and locally once it was up"
