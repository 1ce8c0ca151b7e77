#!/usr/bin/env bash
# Sets up, builds and runs the demo in a real window; builds the capture tool beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j2 --target quorvane3 quorvane3-capture
# The demo reads tiles.bmp and font.bmp from its working directory; the build puts them beside it.
cd build
exec ./quorvane3
