#!/usr/bin/env bash
# Sets up, builds and runs the demo in a real window; builds the capture tool beside it. Any
# arguments are handed to the demo (./scripts/demo.sh --scale 2).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh demo
# The demo needs neither the test nor the benchmark libraries, so they are left out of its build.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQUORVANE_TESTS=OFF
cmake --build build -j2 --target quorvane3 quorvane3-capture
# The demo reads tiles.bmp and font.bmp from its working directory; the build puts them beside it.
cd build
exec ./quorvane3 "$@"
