#!/usr/bin/env bash
# Sets up, builds and runs every test: the release build (with the end-to-end tests in a real X
# server, the long soak, the browser tests of the web page and the checks of the Debian package,
# both made first), a short fuzzing run of the BMP reader, and the sanitizer build. Every build is
# a preset of CMakePresets.json.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh test

echo "== Web page (the browser tests of the release build load it)"
cmake --preset web
cmake --build --preset web

echo "== Debian package (checked by lintian here, unpacked and run by the tests)"
./scripts/package.sh

echo "== Release build"
# The preset switches the tests on: scripts/demo.sh shares this build folder and leaves them off.
cmake --preset release
cmake --build --preset release
ctest --preset release

echo "== Fuzzing the BMP reader for 60 seconds"
./fuzz/run.sh 60

echo "== Sanitizer build (AddressSanitizer + UndefinedBehaviorSanitizer)"
cmake --preset asan
cmake --build --preset asan
ctest --preset asan
