#!/usr/bin/env bash
# Sets up, checks that every C++ file is as .clang-format has it, builds and runs every test: the
# release build (with the end-to-end tests in real X and Wayland servers, the long soak, the browser
# tests of the web page and the checks of the Debian package made from it), a short fuzzing run of
# the BMP reader and of the script and recording reader, and the sanitizer build with its tests.
# Every build is a preset of CMakePresets.json. Ends with a table of its stages and the seconds each
# took, also when a stage fails.
set -euo pipefail
cd "$(dirname "$0")/.."

stages=()
current=""
started=$SECONDS

# The processor seconds, user and system, that the commands run so far have taken: the second line
# of the shell's `times`, which must run in this shell (in a pipe or $(...) it would count that
# subshell's), so it writes to a file.
times_file=$(mktemp)
beside_log=$(mktemp)
processor_seconds() {
  times >"$times_file"
  printf -v "$1" '%s' "$(awk 'NR == 2 {
    total = 0
    for (i = 1; i <= 2; i++) { split($i, part, "m"); total += part[1] * 60 + part[2] }
    printf "%d", total
  }' "$times_file")"
}

print_stages() {
  local status=$? total
  processor_seconds total
  rm -f "$times_file" "$beside_log"
  echo
  echo "== Stages: seconds of the clock, and of the processors (2 cores give up to twice the clock)"
  printf '%s\n' "${stages[@]}"
  [ -z "$current" ] || printf '%6s  %6s  %s: FAILED with status %d\n' "" "" "$current" "$status"
  printf '%6d  %6d  in all\n' $((SECONDS - started)) "$total"
}
trap print_stages EXIT

# stage NAME COMMAND...: runs the command as one stage of the table.
stage() {
  local began=$SECONDS before after
  processor_seconds before
  current=$1
  shift
  echo
  echo "== $current"
  "$@"
  processor_seconds after
  stages+=("$(printf '%6d  %6d  %s' $((SECONDS - began)) $((after - before)) "$current")")
  current=""
}

build() {
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1"
}

# What the release build needs is installed first. While it builds, the rest is installed and the
# web page's module and the fuzzers are built beside it: Emscripten's and CMake's steps run one
# process at a time for long stretches, which leaves a core to the release build. Their output
# goes to a log, shown when they are waited for.
beside_release() {
  ./scripts/setup.sh test && build web && build fuzz
}
release_and_beside() {
  beside_release >"$beside_log" 2>&1 &
  local beside=$! release_status=0 beside_status=0
  build release || release_status=$?
  wait "$beside" || beside_status=$?
  echo
  echo "== Beside the release build: the rest of the set-up, the web page, the fuzzers"
  cat "$beside_log"
  [ "$release_status" -eq 0 ] && [ "$beside_status" -eq 0 ]
}

# The Debian package is made from the release build, whose settings are the package preset's, and
# checked by lintian, whose errors fail the run; the release tests unpack it.
package() {
  cpack --preset release
  lintian --fail-on error --info build/package/quorvane3_*.deb
}

stage "set-up (what the release build needs)" ./scripts/setup.sh tests-build
stage "formatting (clang-format, every C++ file)" bash -c \
  "git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror"
stage "build: release; beside it the rest of the set-up, the web page and the fuzzers" release_and_beside
stage "Debian package and lintian" package
stage "tests: release" ctest --preset release
stage "fuzzing (both fuzzers side by side, 30 s each)" ./fuzz/run.sh 60
stage "build: sanitizers" build asan
stage "tests: sanitizers" ctest --preset asan
