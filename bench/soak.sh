#!/usr/bin/env bash
# The long soak: an autoplayer plays 100,000 frames (about 27 minutes of game time) of game
# after game under AddressSanitizer and UndefinedBehaviorSanitizer, headless. Any sanitizer
# report, leak or failed check fails the run.
#   bench/soak.sh [normal build folder, default "build"] [frames, default 100000]
# The pictures and sounds come from the normal build (its "assets" target is built if needed).
set -euo pipefail
cd "$(dirname "$0")/.."
normal=${1:-build}
frames=${2:-100000}
sanitized=build-soak
jobs=$(nproc)

cmake -S . -B "$normal" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$normal" -j "$jobs" --target assets
cmake -S . -B "$sanitized" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARNWICK_SANITIZE=ON \
  -DTARNWICK_BENCH=OFF -DTARNWICK_ASSETS=OFF >/dev/null
cmake --build "$sanitized" -j "$jobs" --target test_app
for d in Data Sound; do
  rm -rf "${sanitized:?}/$d"
  cp -r "$normal/$d" "$sanitized/$d"
done

start=$(date +%s)
(cd "$sanitized" && SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy TARNWICK_SOAK_FRAMES="$frames" \
  ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ./test_app --gtest_filter='Soak.*')
echo "soak: passed in $(( $(date +%s) - start )) s"
