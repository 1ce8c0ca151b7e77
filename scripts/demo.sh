#!/usr/bin/env bash
# Sets up, builds and runs the demo in a real window; builds the capture tool beside it. Any
# arguments are handed to the demo (./scripts/demo.sh --scale 2).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh demo
# The demo needs neither the test nor the benchmark libraries: its preset leaves them out.
cmake --preset demo
cmake --build --preset demo
# The demo reads tiles.bmp and font.bmp from its working directory; the build puts them beside it.
cd build
exec ./quorvane3 "$@"
