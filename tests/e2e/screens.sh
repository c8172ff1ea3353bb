#!/usr/bin/env bash
# Screenshots of every menu screen, the question boxes, a level in play and a full crew of six
# (room, boats with their names, results), each shown by the real game in a real window
# (screens_preview builds the screen directly), into e2e-shots/screen_<name>.png.
# Each picture must be the full 800 x 600 and must not be a blank frame.
source "$(dirname "$0")/lib.sh"

e2e_install
cp "$e2e_build/screens_preview" "$e2e_folder/"

# Starts the preview of one screen and waits for its window; sets e2e_pid.
preview_start() {
  (cd "$e2e_folder" && exec ./screens_preview "$1" >"$e2e_folder/preview.log" 2>&1) &
  e2e_pid=$!
  local window="" deadline=$(( SECONDS + 60 ))
  while [ -z "$window" ] && [ "$SECONDS" -lt "$deadline" ]; do
    window=$(xdotool search --name '^Tarnwick$' 2>/dev/null | head -1 || true)
    kill -0 "$e2e_pid" 2>/dev/null || { cat "$e2e_folder/preview.log"; fail "the preview of $1 ended early"; }
    [ -n "$window" ] || sleep 0.1
  done
  [ -n "$window" ] || { cat "$e2e_folder/preview.log"; fail "no window for the preview of $1 after 60 s"; }
}

# A loaded machine may take a while to draw the first frame: each screen is photographed until
# the picture is drawn (more than 50 colours).
for screen in menu credit options hiscores help lobby sessions room room6 exit level match6 enterip entername gameover results results6; do
  started=$SECONDS
  preview_start "$screen"
  shot="$e2e_shots/screen_$screen.png"
  deadline=$(( SECONDS + 30 ))
  while :; do
    e2e_shot "screen_$screen"
    [ "$(identify -format '%wx%h' "$shot")" = "800x600" ] || fail "$screen: screenshot size"
    colours=$(convert "$shot" -format '%k' info:)
    [ "$colours" -gt 50 ] && break
    [ "$SECONDS" -lt "$deadline" ] || fail "$screen: only $colours colours after 30 s, the screen looks blank"
    sleep 0.3
  done
  e2e_stop TERM
  [ "$e2e_status" = 0 ] || fail "the preview of $screen ended with status $e2e_status"
  echo "$screen: $(( SECONDS - started )) s"
done
echo "screens: $(ls "$e2e_shots"/screen_*.png | wc -l) screenshots in $e2e_shots"
