#!/usr/bin/env bash
# Installs the Debian packages Tarnwick builds, runs and tests with, when any is missing.
# Safe to run again: does nothing when everything is present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache clang libclang-rt-14-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libfontconfig-dev fontconfig libx11-dev
  libenet-dev nettle-dev librsvg2-dev libcairo2-dev libxmp-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-comic-neue fonts-liberation2 fonts-dejavu-core
  xvfb xauth xdotool imagemagick x11-utils x11-xkb-utils e2fsprogs openbox
  iproute2 procps xdg-utils python3 coturn
  libmicrohttpd-dev libsqlite3-dev libpq-dev postgresql systemd
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages: ${missing[*]} (run as root to install them)" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
