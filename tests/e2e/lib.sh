# Shared steps of the end-to-end tests: a copy of the game in a fresh folder, started under
# the X server in DISPLAY, found by its window, photographed, and stopped.
set -euo pipefail

e2e_build=$(cd "$1" && pwd)
e2e_shots="$e2e_build/e2e-shots"
mkdir -p "$e2e_shots"
[ -n "${DISPLAY:-}" ] || { echo "no DISPLAY: the test command starts Xvfb"; exit 1; }

e2e_folder=$(mktemp -d)
e2e_pid=""
e2e_cleanup() {
  [ -n "$e2e_pid" ] && kill -KILL "$e2e_pid" 2>/dev/null || true
  rm -rf "$e2e_folder"
}
trap e2e_cleanup EXIT

# Copies the program and everything it loads into the test's own folder.
e2e_install() {
  cp "$e2e_build/tarnwick" "$e2e_folder/"
  for d in Data Sound; do [ -d "$e2e_build/$d" ] && cp -r "$e2e_build/$d" "$e2e_folder/"; done
  return 0
}

# Starts the game and waits for its window; sets e2e_pid and e2e_window.
e2e_start() {
  (cd "$e2e_folder" && exec ./tarnwick >"$e2e_folder/game.log" 2>&1) &
  e2e_pid=$!
  e2e_window=""
  for _ in $(seq 200); do  # 20 s: a loaded machine starts slowly
    e2e_window=$(xdotool search --name '^Tarnwick$' 2>/dev/null | head -1 || true)
    [ -n "$e2e_window" ] && break
    kill -0 "$e2e_pid" 2>/dev/null || { cat "$e2e_folder/game.log"; echo "the game ended early"; exit 1; }
    sleep 0.1
  done
  [ -n "$e2e_window" ] || { echo "no window titled Tarnwick"; exit 1; }
}

# Screenshot of the whole screen into e2e-shots/<name>.png.
e2e_shot() { import -window root "$e2e_shots/$1.png"; }

# Sends a signal and waits for the game to end; sets e2e_status.
e2e_stop() {
  kill "-$1" "$e2e_pid"
  e2e_status=0
  wait "$e2e_pid" || e2e_status=$?
  e2e_pid=""
}

fail() { echo "FAIL: $*"; exit 1; }
