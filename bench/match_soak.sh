#!/usr/bin/env bash
# The long match soak: six copies of the game in one process play pairs of matches on the
# in-memory session network (a hostile member in the first of each pair, a member leaving and
# one joining the room between them), headless. Prints matches, levels, messages (hostile ones
# too), minutes, copies and the process's memory at start and end; any failed check, error box
# or (in a sanitizer build) sanitizer report fails the run.
#   bench/match_soak.sh [build folder, default "build"] [levels per match, default 16] [pairs, default 1]
# A folder configured with -DTARNWICK_SANITIZE=ON runs it under ASan/UBSan; its pictures and sounds
# are copied from "build" (whose "assets" target is built if needed) when it has none.
set -euo pipefail
cd "$(dirname "$0")/.."
folder=${1:-build}
levels=${2:-16}
rounds=${3:-1}
jobs=$(nproc)

cmake --build build -j "$jobs" --target assets
cmake --build "$folder" -j "$jobs" --target test_app
if [ "$folder" != build ]; then
  for d in Data Sound; do
    [ -d "$folder/$d" ] || cp -r "build/$d" "$folder/$d"
  done
fi

start=$(date +%s)
(cd "$folder" && SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy TARNWICK_MATCH_SOAK_LEVELS="$levels" \
  TARNWICK_MATCH_SOAK_ROUNDS="$rounds" ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ./test_app --gtest_filter='MatchSoak.*')
echo "match soak: passed in $(( $(date +%s) - start )) s"
