#!/usr/bin/env bash
# CPU use of the running game, and of the X server that shows it, under a private Xvfb of
# 1920 x 1080 with a window manager (openbox), music and sound off. Six cells:
#   window     menu   the 800 x 600 window, main menu, nothing moving
#   window     play   the 800 x 600 window, level 1 in play (nobody at the keys)
#   window     pause  the 800 x 600 window, level 1 paused
#   fullscreen menu   desktop full screen, main menu
#   fullscreen play   desktop full screen, level 1 in play
#   fullscreen pause  desktop full screen, level 1 paused (a still play screen)
# Each cell: a fresh copy of the game, 2 s to settle, then <seconds> of measuring.
# Usage: bench/cpu_usage.sh <build-dir> [seconds] [--no-wm]
# Prints one line per cell: game %, X server %, together %, all in % of one core.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
seconds=${2:-8}
wm=yes
[ "${3:-}" = "--no-wm" ] && wm=no
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "needs Xvfb and xdotool"; exit 77; }
[ "$wm" = no ] || command -v openbox >/dev/null || { echo "needs openbox (scripts/install-deps.sh)"; exit 77; }

root=$(mktemp -d)
display=":$(( 500 + RANDOM % 300 ))"
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
wmpid=""
game=""
cleanup() {
  [ -n "$game" ] && kill -KILL "$game" 2>/dev/null || true
  [ -n "$wmpid" ] && kill "$wmpid" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$root"
}
trap cleanup EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
if [ "$wm" = yes ]; then
  openbox >/dev/null 2>&1 &
  wmpid=$!
  sleep 1
fi

hz=$(getconf CLK_TCK)
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# A Config.cfg as the first start writes it, with music and sound off and the given window
# mode (1 = window, 0 = full screen).
make_config() {
  local folder=$1 windowed=$2
  if [ ! -f "$root/Config.template" ]; then
    local first="$root/first"
    mkdir -p "$first"
    cp "$build/tarnwick" "$first/"
    for d in Data Sound; do [ -d "$build/$d" ] && cp -r "$build/$d" "$first/"; done
    (cd "$first" && exec ./tarnwick >/dev/null 2>&1) &
    local pid=$!
    for _ in $(seq 100); do [ -f "$first/Config.cfg" ] && break; sleep 0.1; done
    sleep 0.5
    kill -TERM "$pid"; wait "$pid" || true
    cp "$first/Config.cfg" "$root/Config.template"
  fi
  cp "$root/Config.template" "$folder/Config.cfg"
  printf '\x00\x00\x0'"$windowed" | dd of="$folder/Config.cfg" bs=1 seek=0 conv=notrunc status=none
}

# measure <mode: window|fullscreen> <scene: menu|play|pause>
measure() {
  local mode=$1 scene=$2 folder="$root/$1-$2" window=""
  mkdir -p "$folder"
  cp "$build/tarnwick" "$folder/"
  for d in Data Sound; do [ -d "$build/$d" ] && cp -r "$build/$d" "$folder/"; done
  make_config "$folder" "$([ "$mode" = window ] && echo 1 || echo 0)"
  (cd "$folder" && exec ./tarnwick >"$folder/game.log" 2>&1) &
  game=$!
  for _ in $(seq 100); do
    window=$(xdotool search --name '^Tarnwick$' 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    sleep 0.1
  done
  sleep 1.5
  xdotool mousemove 1919 1079  # out of the way of every menu item
  if [ "$scene" != menu ]; then
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    # Escape twice leaves the menu's cursor on its last item; Down wraps to the new game.
    for k in Escape Escape Down Return; do xdotool key "$k"; sleep 0.25; done
    sleep 2.5  # past the level banner
    [ "$scene" = pause ] && { xdotool key p; sleep 0.5; }
  fi
  sleep 2
  local g0 x0 g1 x1 s0 s1
  g0=$(ticks "$game"); x0=$(ticks "$xvfb"); s0=$(date +%s.%N)
  sleep "$seconds"
  g1=$(ticks "$game"); x1=$(ticks "$xvfb"); s1=$(date +%s.%N)
  import -window root "$root/$mode-$scene.png" 2>/dev/null && cp "$root/$mode-$scene.png" "${SHOTS:-$root}/" 2>/dev/null || true
  kill -TERM "$game"; wait "$game" || true
  game=""
  awk -v m="$mode" -v sc="$scene" -v g0="$g0" -v g1="$g1" -v x0="$x0" -v x1="$x1" -v s="$s0" -v e="$s1" -v hz="$hz" \
    'BEGIN { t = e - s; g = 100 * (g1 - g0) / hz / t; x = 100 * (x1 - x0) / hz / t;
             printf "%-10s %-5s  game %5.1f %%  X %5.1f %%  together %5.1f %%\n", m, sc, g, x, g + x }'
}

echo "cpu over ${seconds} s per cell, Xvfb 1920x1080, window manager: $wm"
for cell in "window menu" "window play" "window pause" "fullscreen menu" "fullscreen play" "fullscreen pause"; do
  measure $cell
done
