#!/usr/bin/env bash
# Start-up as the log tells it: runs the built game N times (default 5) under the X server in
# DISPLAY with TARNWICK_LOG=info, and prints the median load time of each picture archive and
# the median time from the first log line to the last start-up fact (fonts resolved).
#   DISPLAY=:99 bash bench/startup_log.sh build [N]
set -euo pipefail
build=$(cd "$1" && pwd)
runs=${2:-5}
[ -n "${DISPLAY:-}" ] || { echo "needs DISPLAY"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build/tarnwick" "$work/"
cp -r "$build/Data" "$build/Sound" "$work/"

ms() { awk -F'[:.]' '{print (($1*60+$2)*60+$3)*1000+$4}' <<<"${1%% *}"; }
median() { sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
: >"$work/menu" ; : >"$work/game" ; : >"$work/total"
for _ in $(seq "$runs"); do
  (cd "$work" && TARNWICK_LOG=info SDL_AUDIODRIVER=dummy exec ./tarnwick 2>"$work/log") &
  pid=$!
  for _ in $(seq 100); do grep -q "fonts: Courier New" "$work/log" 2>/dev/null && break; sleep 0.1; done
  kill -TERM "$pid"; wait "$pid" || true
  grep -o 'MenuImgs.dxg: [0-9]* pictures in [0-9]*' "$work/log" | awk '{print $NF}' >>"$work/menu"
  grep -o 'GameImgs.dxg: [0-9]* pictures in [0-9]*' "$work/log" | awk '{print $NF}' >>"$work/game"
  first=$(ms "$(head -1 "$work/log")"); last=$(ms "$(grep 'fonts: Courier New' "$work/log")")
  echo $((last - first)) >>"$work/total"
done
echo "runs: $runs"
echo "MenuImgs.dxg load, median ms: $(median <"$work/menu")"
echo "GameImgs.dxg load, median ms: $(median <"$work/game")"
echo "first log line to fonts resolved, median ms: $(median <"$work/total")"
