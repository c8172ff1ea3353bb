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
lib_folder=$e2e_folder
# The second copy gets an X server of its own, so that each window keeps its keys and its
# picture to itself.
member_xvfb=""
for _ in $(seq 20); do
  n=$(( 500 + RANDOM % 300 ))
  [ -e "/tmp/.X$n-lock" ] && continue  # another X server's display
  Xvfb ":$n" -screen 0 800x600x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  member_xvfb=$!
  member_display=":$n"
  # Ours once it answers and still runs (a server that lost the display to another ends).
  for _ in $(seq 300); do
    kill -0 "$member_xvfb" 2>/dev/null || break
    DISPLAY=$member_display xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
  done
  sleep 0.2
  kill -0 "$member_xvfb" 2>/dev/null && DISPLAY=$member_display xdpyinfo >/dev/null 2>&1 && break
  kill "$member_xvfb" 2>/dev/null || true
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
  e2e_pid=""
  e2e_folder=$lib_folder
  e2e_cleanup
}
trap match_cleanup EXIT
trap "exit 143" INT TERM

# The steps of lib.sh (scenes, keys, screenshots) act on one copy at a time: "use <copy>" points
# them at that copy's folder, log, window and display.
use() {
  e2e_folder=${folder[$1]}
  e2e_pid=${pid[$1]:-}
  e2e_window=${window[$1]:-}
  export DISPLAY=${display[$1]}
}

# A failure shows both copies' logs.
fail() {
  echo "FAIL: $*"
  local copy status
  for copy in host member; do
    echo "--- $copy:"
    if [ -n "${pid[$copy]:-}" ]; then
      if kill -0 "${pid[$copy]}" 2>/dev/null; then
        echo "(still running)"
      else
        status=0
        wait "${pid[$copy]}" 2>/dev/null || status=$?
        pid[$copy]=""
        echo "(it had ended, exit status $status)"
      fi
    fi
    [ -s "${folder[$copy]}/game.log" ] && grep -v '^ALSA lib' "${folder[$copy]}/game.log" | tail -40
  done
  exit 1
}

start_copy() {
  local copy=$1
  # The debug log names every scene, key, member and fish of a copy.
  (cd "${folder[$copy]}" && DISPLAY=${display[$copy]} TARNWICK_LOG=debug exec ./tarnwick >"${folder[$copy]}/game.log" 2>&1) &
  pid[$copy]=$!
  window[$copy]=""
  for _ in $(seq 300); do
    window[$copy]=$(DISPLAY=${display[$copy]} xdotool search --name '^Tarnwick$' 2>/dev/null | head -1 || true)
    [ -n "${window[$copy]}" ] && break
    kill -0 "${pid[$copy]}" 2>/dev/null || fail "$copy ended early"
    sleep 0.1
  done
  [ -n "${window[$copy]}" ] || fail "no window for $copy"
}

shot() { DISPLAY=${display[$1]} import -window root "$e2e_shots/match_$1_$2.png"; }

stop_copy() {  # waits up to 30 s for the copy to leave by itself; its status must be 0
  local copy=$1 status=0
  for _ in $(seq 300); do kill -0 "${pid[$copy]}" 2>/dev/null || break; sleep 0.1; done
  kill -0 "${pid[$copy]}" 2>/dev/null && fail "$copy did not end after Exit? -> Yes"
  wait "${pid[$copy]}" || status=$?
  pid[$copy]=""
  [ "$status" = 0 ] || fail "$copy ended with status $status"
}

# Lines of a copy's log under one area ("match", "lobby", ...), without the time.
log_of() { sed -n "s/^[0-9:.]* $2: //p" "${folder[$1]}/game.log"; }
# Every fish a copy made (the host) or heard of (the member), in order.
fish_of() { log_of "$1" match | grep '^fish ' || true; }
count_of() { printf '%s' "$1" | grep -c . || true; }

# The first start writes each copy's defaults; then names, music off and a session name of
# this run's own (another run on this machine must not be joined by mistake).
session="M$(( $$ % 10000 ))"
for copy in host member; do
  cp "$e2e_build/tarnwick" "${folder[$copy]}/"
  for d in Data Sound; do [ -d "$e2e_build/$d" ] && cp -r "$e2e_build/$d" "${folder[$copy]}/"; done
  start_copy "$copy"
  use "$copy"
  wait_scene Menu 30  # Config.cfg is written before the menu shows
  [ -f "${folder[$copy]}/Config.cfg" ] || fail "$copy wrote no Config.cfg"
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

# The host: main menu item 7 (the lobby), then Create; in the room it types 2 levels.
use host
cursor_on_seven
press_for_scene MP Return
shot host 1_lobby
press_for_scene MP2 Return
keys Down Return BackSpace BackSpace 2 Return Up
shot host 2_room

# The member: the lobby's search lists the session in the first row; Join is one step down
# from Create. A search that found nothing is made again with Refresh List (three steps down
# from Join) before Join.
use member
cursor_on_seven
press_for_scene MP Return
shot member 3_lobby
keys Down
for attempt in 1 2 3 4; do
  [ "$(log_of member lobby | tail -1)" != "0 sessions listed" ] && break
  [ "$attempt" = 4 ] && fail "three searches did not find the host's session"
  keys Down Down Down Return Up Up Up
done
keys Return
wait_scene MP2 15
shot member 4_room

# The member is ready; the host, once it has seated the member, too, and its cursor then stands
# on Start, which does nothing until the member's Ready has reached it: pressed until it starts.
keys Return
use host
for _ in $(seq 150); do
  log_of host net | grep '^member .*(BOB) joined' >/dev/null && break
  sleep 0.1
done
log_of host net | grep '^member .*(BOB) joined' >/dev/null || fail "the host did not see the member join"
keys Return
shot host 5_all_ready
press_for_scene Game Return 10
use member
wait_scene Game 15

# The same fish: once the member has heard of three, it has every fish the host had made by
# then, with the same id, species, depth and speed, in the same order. The member's list is read
# first: the host logs a fish before it sends it.
deadline=$(( SECONDS + 60 ))
while [ "$(count_of "$(fish_of member)")" -lt 3 ]; do
  [ "$SECONDS" -lt "$deadline" ] ||
    fail "the member heard of $(count_of "$(fish_of member)") fish in 60 s (the host made $(count_of "$(fish_of host)"))"
  sleep 0.2
done
made_count=$(count_of "$(fish_of host)")
shot host 6_level_1
shot member 6_level_1
deadline=$(( SECONDS + 20 ))
while [ "$(count_of "$(fish_of member)")" -lt "$made_count" ]; do
  [ "$SECONDS" -lt "$deadline" ] ||
    fail "the member has $(count_of "$(fish_of member)") of the host's first $made_count fish after 20 s"
  sleep 0.2
done
heard=$(fish_of member)
made=$(fish_of host)
heard_count=$(count_of "$heard")
echo "level 1: the host made $(count_of "$made") fish, the member has $heard_count"
[ "$(printf '%s\n' "$made" | head -n "$heard_count")" = "$heard" ] || {
  diff <(printf '%s\n' "$made") <(printf '%s\n' "$heard") | head -20 || true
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
# its whole list or its clock runs out, so both fish, stroke after stroke at changing depths,
# moving along the boat's reach now and then, until each copy says its results are shown.
results_shown() { log_of "$1" match | grep -x 'results shown' >/dev/null; }
strokes=(0.5 0.9 1.3 0.7 1.6 1.1)
moves=(Left Right Right Left Left Right)
n=0
deadline=$(( SECONDS + 200 ))
while ! { results_shown host && results_shown member; }; do
  [ "$SECONDS" -lt "$deadline" ] || fail "no results on both after 200 s of play"
  n=$(( n + 1 ))
  playing=()
  for copy in host member; do results_shown "$copy" || playing+=("$copy"); done
  for copy in "${playing[@]}"; do
    DISPLAY=${display[$copy]} xdotool windowfocus --sync "${window[$copy]}" 2>/dev/null || true
    DISPLAY=${display[$copy]} xdotool keydown Down
  done
  sleep "${strokes[$(( n % 6 ))]}"
  for copy in "${playing[@]}"; do DISPLAY=${display[$copy]} xdotool keyup Down; done
  sleep 1.2
  if [ $(( n % 3 )) = 0 ]; then
    move=${moves[$(( (n / 3) % 6 ))]}
    for copy in "${playing[@]}"; do DISPLAY=${display[$copy]} xdotool keydown "$move"; done
    sleep 0.5
    for copy in "${playing[@]}"; do DISPLAY=${display[$copy]} xdotool keyup "$move"; done
  fi
done

# The board darkens the water behind it: a band of the picture at well under its brightness in
# level 1 shows the board is on screen. The rows' bright text, taken apart from whatever shows
# through the board's glass, lists the same players with the same numbers on both once the last
# scores have come in.
band() { convert "$1" -crop 500x100+150+250 +repage -format '%[fx:mean]' info:; }
declare -A water
for copy in host member; do
  water[$copy]=$(band "$e2e_shots/match_${copy}_6_level_1.png")
  board=""
  for _ in $(seq 50); do
    DISPLAY=${display[$copy]} import -window root "${folder[$copy]}/probe.png"
    python3 -c "import sys; sys.exit(0 if $(band "${folder[$copy]}/probe.png") < 0.75 * ${water[$copy]} else 1)" &&
      { board=yes; break; }
    sleep 0.2
  done
  [ -n "$board" ] || fail "$copy says its results are shown, but its water is not darkened behind a board"
done
table_of() {
  convert "$e2e_shots/match_$1_7_results.png" -crop 640x60+60+135 +repage -colorspace gray \
    -threshold 60% "${folder[$1]}/table.png"
}
deadline=$(( SECONDS + 20 ))
while :; do
  shot host 7_results
  shot member 7_results
  table_of host
  table_of member
  table_difference=$( { compare -metric AE "${folder[host]}/table.png" "${folder[member]}/table.png" null: 2>&1 || true; } )
  [ "${table_difference%% *}" -lt 50 ] && break
  [ "$SECONDS" -lt "$deadline" ] || fail "the copies show different results after 20 s ($table_difference pixels)"
  sleep 0.5
done
echo "results: the two tables differ in $table_difference pixels"

# OK on both: back to the menu, the session closed; then Exit? -> Yes.
for copy in host member; do
  use "$copy"
  press_for_scene Menu Return
  shot "$copy" 8_menu
done
for copy in host member; do
  use "$copy"
  press_for_scene 'Exit\?' Escape
  keys y
  stop_copy "$copy"
done
echo "match: two copies met, played two levels to the same results and left with status 0"
