#!/usr/bin/env bash
# Installs what is missing (as root), builds Tarnwick and starts it from the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target tarnwick assets
cd build
exec ./tarnwick
