#!/usr/bin/env bash
# Runs every end-to-end script under tests/e2e/ N times in a row (10 unless told) while two busy
# loops keep both cores loaded, on an X server of its own, exactly as the test command runs
# them (bash <script> <build folder>, with the same time limits). Prints, per script, how many
# runs passed and the median time of a run; the output of every failed run is kept.
#
#   bash scripts/e2e-under-load.sh [-n N] [-b build] [script names...]
#
# With script names (e.g. match_two_players world_score) only those run. Exits 0 only when every
# run of every script passed (a script that reports its needs missing, status 77, counts as
# skipped, not passed). The busy loops and the X server end with the command, however it ends.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

runs=10
build="$root/build"
while getopts "n:b:" option; do
  case $option in
    n) runs=$OPTARG ;;
    b) build=$(cd "$OPTARG" && pwd) ;;
    *) echo "usage: $0 [-n N] [-b build] [script names...]" >&2; exit 2 ;;
  esac
done
shift $(( OPTIND - 1 ))
[ -x "$build/tarnwick" ] || { echo "no $build/tarnwick: build first" >&2; exit 2; }

scripts=()
if [ $# -gt 0 ]; then
  for name in "$@"; do
    [ -f "tests/e2e/$name.sh" ] || { echo "no tests/e2e/$name.sh" >&2; exit 2; }
    scripts+=("tests/e2e/$name.sh")
  done
else
  for script in tests/e2e/*.sh; do
    [ "$(basename "$script")" = lib.sh ] || scripts+=("$script")
  done
fi

# The time limits of tests/e2e/CMakeLists.txt.
limit_of() {
  case $(basename "$1" .sh) in
    match_two_players | screens) echo 300 ;;
    *) echo 180 ;;
  esac
}

out=$(mktemp -d /tmp/tarnwick-e2e-load.XXXXXX)
busy=()
xvfb_pid=""
cleanup() {
  for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null || true; done
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# An X server of this run's own, on a display no other server holds.
for _ in $(seq 20); do
  display_num=$(( 90 + RANDOM % 400 ))
  [ -e "/tmp/.X$display_num-lock" ] && continue
  Xvfb ":$display_num" -screen 0 800x600x24 -nolisten tcp -noreset >"$out/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do DISPLAY=":$display_num" xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  kill -0 "$xvfb_pid" 2>/dev/null && break
  xvfb_pid=""
done
[ -n "$xvfb_pid" ] || { echo "no X server could be started" >&2; exit 1; }
export DISPLAY=":$display_num"

# Two busy loops, one per core.
for _ in 1 2; do
  yes >/dev/null &
  busy+=($!)
done

echo "e2e under load: ${#scripts[@]} scripts x $runs runs, two busy loops, DISPLAY=$DISPLAY; failed runs' output in $out"
declare -A passed skipped times
for script in "${scripts[@]}"; do
  name=$(basename "$script" .sh)
  passed[$name]=0
  skipped[$name]=0
  times[$name]=""
done
for run in $(seq "$runs"); do
  for script in "${scripts[@]}"; do
    name=$(basename "$script" .sh)
    log="$out/${name}_$run.log"
    started=$(date +%s.%N)
    status=0
    timeout -k 10 "$(limit_of "$script")" bash "$script" "$build" >"$log" 2>&1 || status=$?
    seconds=$(awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }')
    times[$name]+="$seconds "
    case $status in
      0) passed[$name]=$(( passed[$name] + 1 )); verdict=passed; rm -f "$log" ;;
      77) skipped[$name]=$(( skipped[$name] + 1 )); verdict=skipped; rm -f "$log" ;;
      124 | 137) verdict="TIMED OUT (see $log)" ;;
      *) verdict="FAILED with status $status (see $log)" ;;
    esac
    printf '  run %d/%d  %-20s %6.1f s  %s\n' "$run" "$runs" "$name" "$seconds" "$verdict"
  done
done

median() { tr ' ' '\n' | grep . | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
echo "summary ($runs runs each, two busy loops):"
all=0
for script in "${scripts[@]}"; do
  name=$(basename "$script" .sh)
  note=""
  [ "${skipped[$name]}" -gt 0 ] && note="  (${skipped[$name]} skipped: what it needs is missing here)"
  printf '  %-20s %2d of %d passed, median %.1f s%s\n' "$name" "${passed[$name]}" "$runs" \
    "$(echo "${times[$name]}" | median)" "$note"
  [ "${passed[$name]}" = "$runs" ] || all=1
done
exit $all
