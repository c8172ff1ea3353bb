#!/usr/bin/env bash
# Inputs per second of a fuzz target, run as the test command's fuzz step runs it (from an
# empty work folder plus the target's seeds in fuzz/corpus/), the median of several runs.
# Usage: bench/fuzz_rate.sh <fuzz build folder, e.g. build-fuzz> <target> [seconds, 30] [runs, 3]
# Prints each run's inputs and rate, then the median rate.
set -euo pipefail
build=$(cd "${1:?fuzz build folder}" && pwd)
target=${2:?target, e.g. fuzz_match_messages}
seconds=${3:-30}
runs=${4:-3}
cd "$(dirname "$0")/.."
rates=()
for run in $(seq "$runs"); do
  work=$(mktemp -d)
  seeds=("$work")
  [ -d "fuzz/corpus/$target" ] && seeds+=("fuzz/corpus/$target")
  "$build/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    "${seeds[@]}" 2>"$work.log" || { tail -30 "$work.log"; rm -rf "$work" "$work.log"; exit 1; }
  inputs=$(awk '/stat::number_of_executed_units/ {print $2}' "$work.log")
  rate=$(( inputs / seconds ))
  echo "run $run: $inputs inputs in ${seconds}s, $rate a second"
  rates+=("$rate")
  rm -rf "$work" "$work.log"
done
median=$(printf "%s\n" "${rates[@]}" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')
echo "$target: median $median inputs a second over $runs runs of ${seconds}s"
