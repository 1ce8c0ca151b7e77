#!/usr/bin/env bash
# Installs every Debian package that building, running and testing the demo needs, and only
# those that are missing. Safe to run again; it does nothing when everything is there. Given
# package names, it installs just those (scripts/web.sh names the web build's).
set -euo pipefail

packages=(
  build-essential     # g++ and make
  cmake
  pkg-config
  libsdl2-dev         # the real window
  libgtest-dev        # unit tests
  libgmock-dev
  libbenchmark-dev    # benchmarks
  libpng-dev          # reference pictures of the BMP corpus
  clang               # the fuzzers
  libclang-rt-14-dev  # libFuzzer and the sanitizer runtimes for clang
  xvfb                # an X server for the end-to-end tests
  xdotool             # finds the demo's window and types into it
  libx11-dev          # screenshots of the window in the end-to-end tests
  emscripten          # the web build
  nodejs              # runs Emscripten's JavaScript steps
  chromium            # the browser tests
  python3-websocket   # drives Chromium through its DevTools protocol in the browser tests
)
if [ $# -gt 0 ]; then
  packages=("$@")
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
