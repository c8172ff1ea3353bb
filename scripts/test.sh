#!/usr/bin/env bash
# Installs what is missing (as root), builds everything and runs every test:
#   1. the whole suite (unit and end-to-end under a private Xvfb) on the normal build;
#   2. the fuzz targets for a short, bounded time;
#   3. the unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer;
#   4. the session transport's tests (the one part with a thread of its own) under
#      ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
# Each step's heading carries the time since the start, so a slow step shows in the log.
started=$SECONDS
step() { printf "== %s  [%dm%02ds]\n" "$1" $(( (SECONDS - started) / 60 )) $(( (SECONDS - started) % 60 )); }

step "set-up"
bash scripts/install-deps.sh

jobs=$(nproc)
fuzz_seconds=${TARNWICK_FUZZ_SECONDS:-30}

step "build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"

# A private X server for the end-to-end tests and a throwaway PostgreSQL cluster for the score
# server's tests; both stopped on every exit path.
source scripts/scratch-postgres.sh
xvfb_pid=""
stop_xvfb() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true; }
cleanup() { stop_xvfb; scratch_postgres_stop; }
trap cleanup EXIT
trap 'exit 130' INT TERM
display_num=$(( 90 + RANDOM % 400 ))
# -noreset: an X server resets when its last client leaves, and while it does it refuses the
# next one; a game started in that moment draws off screen and its test waits for a window.
Xvfb ":$display_num" -screen 0 800x600x24 -nolisten tcp -noreset >/tmp/tarnwick-xvfb.log 2>&1 &
xvfb_pid=$!
export DISPLAY=":$display_num"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

step "PostgreSQL"
scratch_postgres_start
echo "PostgreSQL for the score server's tests at $TARNWICK_TEST_POSTGRES"

step "tests"
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 300

step "fuzz (${fuzz_seconds}s per target)"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTARNWICK_FUZZ=ON -DTARNWICK_TESTS=OFF -DTARNWICK_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$jobs" --target fuzzers
# The built picture archives seed the archive fuzzer.
if compgen -G "build/Data/*.dxg" >/dev/null; then
  mkdir -p build/fuzz-seeds/fuzz_archive && cp build/Data/*.dxg build/fuzz-seeds/fuzz_archive/
fi
for fuzzer in build-fuzz/fuzz_*; do
  [ -x "$fuzzer" ] || continue
  name=$(basename "$fuzzer")
  work=$(mktemp -d)
  seeds=("$work")
  [ -d "fuzz/corpus/$name" ] && seeds+=("fuzz/corpus/$name")
  [ -d "build/fuzz-seeds/$name" ] && seeds+=("build/fuzz-seeds/$name")
  "$fuzzer" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    "${seeds[@]}" 2>"$work.log" || { tail -50 "$work.log"; exit 1; }
  grep -E "stat::number_of_executed_units|Done [0-9]+ runs" "$work.log" | sed "s/^/$name: /"
  rm -rf "$work" "$work.log"
done

step "sanitizer build"
# The pictures, sounds and music are the normal build's: the build-time tools need no second
# run, and their libraries' own caches are no concern of the game's leak check.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARNWICK_SANITIZE=ON \
  -DTARNWICK_BENCH=OFF -DTARNWICK_ASSETS=OFF >/dev/null
cmake --build build-asan -j "$jobs"
for d in Data Sound; do
  rm -rf "build-asan/$d"
  [ -d "build/$d" ] && cp -r "build/$d" "build-asan/$d"
done
step "tests under sanitizers"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions="$root/scripts/lsan.supp" \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" -L unit -LE nosan --timeout 600

step "thread sanitizer build (session transport)"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARNWICK_TSAN=ON \
  -DTARNWICK_BENCH=OFF -DTARNWICK_ASSETS=OFF >/dev/null
cmake --build build-tsan -j "$jobs" --target test_net net_test_peer
step "transport tests under ThreadSanitizer"
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest --test-dir build-tsan --output-on-failure -j "$jobs" -L unit --timeout 600
step "done"
