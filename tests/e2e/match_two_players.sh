#!/usr/bin/env bash
# A two-player match between two real copies of the game on one machine, each in a folder of
# its own with its own Config.cfg and its own X display, driven only by real key presses: the
# host creates a session and types two levels, the other finds it with the lobby's local
# network search and joins, both get ready, the host starts; a few seconds into level 1 both
# show the same background and the same fish; the match is played to the results, both go back
# to the menu and leave with status 0. Screenshots go to e2e-shots/match_<copy>_<step>.png.
source "$(dirname "$0")/lib.sh"
command -v Xvfb >/dev/null || { echo "no Xvfb for the second display"; exit 77; }

host_display=$DISPLAY
# The second copy gets an X server of its own, so that each window keeps its keys and its
# picture to itself.
member_xvfb=""
for _ in $(seq 20); do
  n=$(( 500 + RANDOM % 300 ))
  [ -e "/tmp/.X$n-lock" ] && continue  # another X server's display
  Xvfb ":$n" -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
  member_xvfb=$!
  member_display=":$n"
  for _ in $(seq 50); do DISPLAY=$member_display xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  kill -0 "$member_xvfb" 2>/dev/null && break
  member_xvfb=""
done
[ -n "$member_xvfb" ] || fail "no second X display could be started"

# A session port of this run's own: sessions of other runs on this machine are never listed.
export TARNWICK_SESSION_PORT=$(( 40000 + RANDOM % 10000 ))

declare -A folder pid window display
folder[host]=$(mktemp -d)
folder[member]=$(mktemp -d)
display[host]=$host_display
display[member]=$member_display
match_cleanup() {
  for copy in host member; do
    [ -n "${pid[$copy]:-}" ] && kill -KILL "${pid[$copy]}" 2>/dev/null || true
    [ -n "${KEEP:-}" ] || rm -rf "${folder[$copy]}"
  done
  [ -n "$member_xvfb" ] && kill "$member_xvfb" 2>/dev/null || true
  e2e_cleanup
}
trap match_cleanup EXIT
trap "exit 143" INT TERM

on() {  # on <copy> <command...>: runs a command against that copy's display
  local copy=$1
  shift
  DISPLAY=${display[$copy]} "$@"
}

start_copy() {
  local copy=$1
  # The debug log names every fish a copy made or heard of.
  (cd "${folder[$copy]}" && DISPLAY=${display[$copy]} TARNWICK_LOG=debug exec ./tarnwick >"${folder[$copy]}/game.log" 2>&1) &
  pid[$copy]=$!
  window[$copy]=""
  for _ in $(seq 200); do
    window[$copy]=$(on "$copy" xdotool search --name '^Tarnwick$' 2>/dev/null | head -1 || true)
    [ -n "${window[$copy]}" ] && break
    kill -0 "${pid[$copy]}" 2>/dev/null || { cat "${folder[$copy]}/game.log"; fail "$copy ended early"; }
    sleep 0.1
  done
  [ -n "${window[$copy]}" ] || fail "no window for $copy"
}

press() {  # press <copy> <keys...>
  local copy=$1 k
  shift
  on "$copy" xdotool windowfocus --sync "${window[$copy]}" 2>/dev/null || true
  for k in "$@"; do
    on "$copy" xdotool key "$k"
    sleep 0.25
  done
}

shot() { on "$1" import -window root "$e2e_shots/match_$1_$2.png"; }

stop_copy() {  # waits up to 10 s for the copy to leave by itself; its status in status_<copy>
  local copy=$1 status=0
  for _ in $(seq 100); do kill -0 "${pid[$copy]}" 2>/dev/null || break; sleep 0.1; done
  kill -0 "${pid[$copy]}" 2>/dev/null && fail "$copy did not end after Exit? -> Yes"
  wait "${pid[$copy]}" || status=$?
  pid[$copy]=""
  [ "$status" = 0 ] || { cat "${folder[$copy]}/game.log"; fail "$copy ended with status $status"; }
}

# The first start writes each copy's defaults; then names, music off and a session name of
# this run's own (another run on this machine must not be joined by mistake).
session="M$(( $$ % 10000 ))"
for copy in host member; do
  cp "$e2e_build/tarnwick" "${folder[$copy]}/"
  for d in Data Sound; do [ -d "$e2e_build/$d" ] && cp -r "$e2e_build/$d" "${folder[$copy]}/"; done
  start_copy "$copy"
  for _ in $(seq 50); do [ -f "${folder[$copy]}/Config.cfg" ] && break; sleep 0.1; done
  kill -TERM "${pid[$copy]}"
  stop_copy "$copy"
  python3 - "${folder[$copy]}/Config.cfg" "$session" "$copy" <<'PY'
import sys
path, session, copy = sys.argv[1:4]
data = bytearray(open(path, "rb").read())
def short(offset, capacity, text):
    data[offset] = len(text)
    data[offset + 1:offset + 1 + capacity] = text.encode().ljust(capacity, b"\0")
data[0] = 0  # music off: two copies on one machine
short(15, 8, session)
short(24, 8, "ANN" if copy == "host" else "BOB")
short(33, 2, "5")
open(path, "wb").write(bytes(data))
PY
done

start_copy host
start_copy member
sleep 2

# The host: main menu item 7 (the lobby), then Create; in the room it types 2 levels.
press host Escape Escape Return
sleep 2
shot host 1_lobby
press host Return
sleep 1
press host Down Return BackSpace BackSpace 2 Return Up
shot host 2_room

# The member: the lobby finds the session in the first row; Join is one step down from Create.
press member Escape Escape Return
sleep 2
shot member 3_lobby
press member Down Return
sleep 1.5
shot member 4_room

# Both ready; the host's cursor then stands on Start.
press member Return
press host Return
sleep 1
shot host 5_all_ready
press host Return
sleep 4
shot host 6_level_1
shot member 6_level_1

# The same fish: the member has every fish the host made, with the same id, species, depth and
# speed, in the same order; it may not have heard of the newest one yet.
fish_of() { sed -n 's/^[0-9:.]* match: //p' "${folder[$1]}/game.log"; }
made=$(fish_of host)
heard=$(fish_of member)
made_count=$(printf '%s' "$made" | grep -c . || true)
heard_count=$(printf '%s' "$heard" | grep -c . || true)
echo "level 1: the host made $made_count fish, the member has $heard_count"
[ "$heard_count" -ge 1 ] || fail "the member has no fish from the host"
[ "$heard_count" -ge $(( made_count - 2 )) ] || fail "the member has $heard_count of the host's $made_count fish"
[ "$(printf '%s\n' "$made" | head -n "$heard_count")" = "$heard" ] || {
  diff <(printf '%s\n' "$made") <(printf '%s\n' "$heard") | head -20
  fail "the member's fish are not the host's"
}

# The same background: the sky and the shore above the water, where no fish swims and no boat
# sails, are the same picture on both.
for copy in host member; do
  convert "$e2e_shots/match_${copy}_6_level_1.png" -crop 330x100+460+70 +repage "${folder[$copy]}/sky.png"
done
sky=$( { compare -metric RMSE "${folder[host]}/sky.png" "${folder[member]}/sky.png" null: 2>&1 || true; } | sed -E "s/.*\((.*)\)/\1/")
echo "level 1: the two skies differ by RMSE $sky"
python3 -c "import sys; sys.exit(0 if float('$sky') < 0.03 else 1)" || fail "the copies play on different backgrounds"

# Play on until the results board is up on both: a level ends when one of the two has caught
# its whole list, so both fish, stroke after stroke at changing depths, moving along the boat's
# reach now and then. The board darkens the water behind it: a band of the picture at well
# under its brightness in level 1 means the results are up.
band() { convert "$1" -crop 500x100+150+250 +repage -format '%[fx:mean]' info:; }
declare -A water results
for copy in host member; do water[$copy]=$(band "$e2e_shots/match_${copy}_6_level_1.png"); results[$copy]=""; done
strokes=(0.5 0.9 1.3 0.7 1.6 1.1)
moves=(Left Right Right Left Left Right)
for n in $(seq 70); do
  [ -n "${results[host]}" ] && [ -n "${results[member]}" ] && break
  for copy in host member; do
    [ -n "${results[$copy]}" ] && continue
    on "$copy" xdotool windowfocus --sync "${window[$copy]}" 2>/dev/null || true
    on "$copy" xdotool keydown Down
  done
  sleep "${strokes[$(( n % 6 ))]}"
  for copy in host member; do on "$copy" xdotool keyup Down; done
  sleep 1.2
  if [ $(( n % 3 )) = 0 ]; then
    move=${moves[$(( (n / 3) % 6 ))]}
    for copy in host member; do [ -n "${results[$copy]}" ] || on "$copy" xdotool keydown "$move"; done
    sleep 0.5
    for copy in host member; do on "$copy" xdotool keyup "$move"; done
  fi
  for copy in host member; do
    [ -n "${results[$copy]}" ] && continue
    on "$copy" import -window root "${folder[$copy]}/probe.png"
    python3 -c "import sys; sys.exit(0 if $(band "${folder[$copy]}/probe.png") < 0.75 * ${water[$copy]} else 1)" &&
      results[$copy]=yes
  done
done
[ -n "${results[host]}" ] && [ -n "${results[member]}" ] || fail "no results after 70 strokes each"
sleep 1.5  # the last scores come in
shot host 7_results
shot member 7_results

# Both boards list the same players with the same numbers: the rows' bright text, taken apart
# from whatever shows through the board's glass, is the same on both.
for copy in host member; do
  convert "$e2e_shots/match_${copy}_7_results.png" -crop 640x60+60+135 +repage -colorspace gray \
    -threshold 60% "${folder[$copy]}/table.png"
done
table_difference=$( { compare -metric AE "${folder[host]}/table.png" "${folder[member]}/table.png" null: 2>&1 || true; } )
echo "results: the two tables differ in $table_difference pixels"
[ "${table_difference%% *}" -lt 50 ] || fail "the copies show different results ($table_difference pixels)"

# OK on both: back to the menu, the session closed; then Exit? -> Yes.
press host Return
press member Return
sleep 1.5
shot host 8_menu
shot member 8_menu
for copy in host member; do
  press "$copy" Escape
  sleep 0.5
  press "$copy" y
done
stop_copy host
stop_copy member
echo "match: two copies met, played two levels to the same results and left with status 0"
