#!/usr/bin/env bash
# CPU use of the running game over a stretch of seconds, under a private Xvfb.
# Usage: bench/cpu_usage.sh <build-dir> [seconds]   (prints the share of one core)
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
seconds=${2:-10}
work=$(mktemp -d)
cp -r "$build/tarnwick" "$work/"
for d in Data Sound; do [ -d "$build/$d" ] && cp -r "$build/$d" "$work/"; done
display=":$(( 500 + RANDOM % 300 ))"
Xvfb "$display" -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
sleep 1
cd "$work"
DISPLAY=$display ./tarnwick >/dev/null 2>&1 &
game=$!
sleep 2  # let start-up finish before measuring
ticks() { awk '{print $14 + $15}' "/proc/$game/stat"; }
hz=$(getconf CLK_TCK)
t0=$(ticks); s0=$(date +%s.%N)
sleep "$seconds"
t1=$(ticks); s1=$(date +%s.%N)
kill -TERM "$game"; wait "$game" || true
awk -v a="$t0" -v b="$t1" -v s="$s0" -v e="$s1" -v hz="$hz" \
  'BEGIN { printf "cpu: %.1f%% of one core over %.1f s\n", 100 * (b - a) / hz / (e - s), e - s }'
