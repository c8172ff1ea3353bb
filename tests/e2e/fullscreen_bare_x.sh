#!/usr/bin/env bash
# Full screen on an X display with no window manager (a kiosk, a bare X session): started as
# on a first start (full screen), the window must cover the whole 1920 x 1080 screen and show
# the whole picture, letterboxed and centred, not a corner of it.
source "$(dirname "$0")/lib.sh"
command -v Xvfb >/dev/null || { echo "no Xvfb"; exit 77; }

# A screen of our own, larger than the game, with nobody managing windows, on a display no
# other X server holds.
bare_pid=""
trap 'e2e_cleanup; [ -n "$bare_pid" ] && kill $bare_pid 2>/dev/null || true' EXIT
for _ in $(seq 20); do
  n=$(( 300 + RANDOM % 200 ))
  [ -e "/tmp/.X$n-lock" ] && continue
  Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  bare_pid=$!
  for _ in $(seq 300); do
    kill -0 "$bare_pid" 2>/dev/null || break
    DISPLAY=":$n" xdotool getmouselocation >/dev/null 2>&1 && break
    sleep 0.1
  done
  sleep 0.2
  kill -0 "$bare_pid" 2>/dev/null && DISPLAY=":$n" xdotool getmouselocation >/dev/null 2>&1 && break
  kill "$bare_pid" 2>/dev/null || true
  bare_pid=""
done
[ -n "$bare_pid" ] || fail "no 1920x1080 X display could be started"
export DISPLAY=":$n"

e2e_install
e2e_start
wait_scene Menu 30
xdotool mousemove 1919 1079
# The window takes the whole screen once the game has switched to full screen.
geometry=""
for _ in $(seq 200); do
  geometry=$(xdotool getwindowgeometry "$e2e_window" | awk '/Geometry/ {print $2}')
  [ "$geometry" = "1920x1080" ] && break
  sleep 0.1
done
[ "$geometry" = "1920x1080" ] || fail "full-screen window is $geometry on a 1920x1080 screen"
shot="$e2e_shots/fullscreen_bare_x.png"

# The picture: 1440 x 1080 in the middle, nearly all of it lit (the menu has few black pixels),
# its four corners the menu's own pixels, not black, and the bars either side black. A loaded
# machine may show the first frames late: the screen is looked at until it shows the picture.
letterboxed() {
  e2e_shot fullscreen_bare_x
  lit=$(convert "$shot" -crop 1440x1080+240+0 +repage -fill white -fuzz 2% +opaque black \
    -format '%[fx:mean]' info:)
  awk -v v="$lit" 'BEGIN { exit !(v > 0.9) }' || { why="only $lit of the picture's place is lit"; return 1; }
  for at in 4x4+240+0 4x4+1676+0 4x4+240+1076 4x4+1676+1076; do
    corner=$(convert "$shot" -crop "$at" +repage -format '%[fx:maxima.r+maxima.g+maxima.b]' info:)
    awk -v v="$corner" 'BEGIN { exit !(v > 0.05) }' || { why="corner $at of the picture is black"; return 1; }
  done
  for at in 240x1080+0+0 240x1080+1680+0; do
    bar=$(convert "$shot" -crop "$at" +repage -format '%[fx:maxima.r+maxima.g+maxima.b]' info:)
    [ "$bar" = 0 ] || { why="bar $at is not black"; return 1; }
  done
}
deadline=$(( SECONDS + 20 ))
until letterboxed; do
  [ "$SECONDS" -lt "$deadline" ] || fail "$why"
  sleep 0.5
done

e2e_stop TERM
[ "$e2e_status" = 0 ] || fail "exit status $e2e_status after SIGTERM"
echo "full screen without a window manager: 1920x1080 window, whole picture letterboxed"
