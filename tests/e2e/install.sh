#!/usr/bin/env bash
# cmake --install into a temporary prefix: the usual layout, and the installed game runs from
# there. With bin/ unwritable (immutable, which holds even for root) its Config.cfg goes to
# $XDG_DATA_HOME/tarnwick; with bin/ writable, beside the executable as in the build folder.
source "$(dirname "$0")/lib.sh"

prefix="$e2e_folder/prefix"
xdg="$e2e_folder/xdg"
unlock() { chattr -i "$prefix/bin" 2>/dev/null || true; e2e_cleanup; }
trap unlock EXIT

cmake --install "$e2e_build" --prefix "$prefix" >"$e2e_folder/install.log" || { cat "$e2e_folder/install.log"; fail "install"; }
for f in bin/tarnwick share/tarnwick/Data/MenuImgs.dxg share/tarnwick/Data/GameImgs.dxg \
         share/tarnwick/Sound/1.xm share/tarnwick/Sound/2.xm share/tarnwick/Sound/Poimal.wav \
         share/applications/tarnwick.desktop share/icons/hicolor/256x256/apps/tarnwick.png \
         share/icons/hicolor/scalable/apps/tarnwick.svg; do
  [ -f "$prefix/$f" ] || fail "$f not installed"
done
[ "$(identify -format '%wx%h' "$prefix/share/icons/hicolor/256x256/apps/tarnwick.png")" = 256x256 ] || fail "icon size"
grep -qx 'Icon=tarnwick' "$prefix/share/applications/tarnwick.desktop" || fail "desktop entry names no icon"
grep -qx 'Exec=tarnwick' "$prefix/share/applications/tarnwick.desktop" || fail "desktop entry runs no tarnwick"

# Runs the installed game from another folder until its window shows, then ends it.
run_installed() {
  (cd "$e2e_folder" && XDG_DATA_HOME="$xdg" TARNWICK_LOG=debug exec "$prefix/bin/tarnwick" >"$e2e_folder/game.log" 2>&1) &
  e2e_pid=$!
  e2e_window=""
  for _ in $(seq 300); do
    e2e_window=$(xdotool search --name '^Tarnwick$' 2>/dev/null | head -1 || true)
    [ -n "$e2e_window" ] && break
    kill -0 "$e2e_pid" 2>/dev/null || { cat "$e2e_folder/game.log"; fail "the installed game ended early"; }
    sleep 0.1
  done
  [ -n "$e2e_window" ] || fail "no window titled Tarnwick"
  wait_scene Menu 30
  e2e_shot "install_$1"
  e2e_stop TERM
  [ "$e2e_status" = 0 ] || { cat "$e2e_folder/game.log"; fail "exit status $e2e_status"; }
}

chattr +i "$prefix/bin" 2>/dev/null || { echo "chattr +i is not available here: cannot make bin/ unwritable"; exit 77; }
touch "$prefix/bin/probe" 2>/dev/null && fail "bin/ still writable after chattr +i"
run_installed readonly_bin
[ "$(stat -c %s "$xdg/tarnwick/Config.cfg" 2>/dev/null)" = 240 ] || fail "no Config.cfg under \$XDG_DATA_HOME/tarnwick"
[ ! -e "$prefix/bin/Config.cfg" ] || fail "Config.cfg in a read-only bin/"

chattr -i "$prefix/bin"
rm -rf "$xdg"
run_installed writable_bin
[ "$(stat -c %s "$prefix/bin/Config.cfg" 2>/dev/null)" = 240 ] || fail "no Config.cfg beside a writable executable"
[ ! -e "$xdg/tarnwick/Config.cfg" ] || fail "Config.cfg under \$XDG_DATA_HOME although bin/ is writable"
echo "install: layout complete; Config.cfg under \$XDG_DATA_HOME with bin/ read-only, beside it otherwise"
