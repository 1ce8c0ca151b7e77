#!/usr/bin/env bash
# Sets up, builds and runs every test: the release build (with the end-to-end tests in a real X
# server, the long soak and the browser tests of the web page), a short fuzzing run of the BMP
# reader, and the sanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh test

jobs=2

echo "== Release build"
# The tests are switched on by name: scripts/demo.sh shares this build folder and leaves them off.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQUORVANE_WERROR=ON -DQUORVANE_TESTS=ON
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure --no-tests=error -j"$jobs" --timeout 900

echo "== Fuzzing the BMP reader for 60 seconds"
./fuzz/run.sh 60

echo "== Sanitizer build (AddressSanitizer + UndefinedBehaviorSanitizer)"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DQUORVANE_SANITIZE=ON -DQUORVANE_WERROR=ON -DQUORVANE_TESTS=ON
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan --output-on-failure --no-tests=error -j"$jobs" --timeout 1800
