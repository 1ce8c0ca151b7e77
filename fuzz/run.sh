#!/usr/bin/env bash
# Builds the fuzzers (in build-fuzz/, with clang) and runs them side by side, each for half of
# SECONDS seconds (the fuzzing of running them one after the other, in half the time on two
# cores): the BMP reader's, seeded with every BMP file of the test corpus
# (tests/platform/bmp/corpus), and the script and recording reader's, seeded with the scripts and
# recordings of fuzz/corpus/script_reader. Exits non-zero when a fuzzer finds a crash, a leak, a
# time-out or an out-of-memory; the offending input is left in build-fuzz/findings/.
#
# Usage: fuzz/run.sh SECONDS
set -euo pipefail

if [ $# -ne 1 ] || ! [[ "$1" =~ ^[0-9]+$ ]]; then
  echo "usage: $0 SECONDS" >&2
  exit 2
fi
seconds=$1
first_seconds=$(((seconds + 1) / 2))
second_seconds=$((seconds - first_seconds))

repo=$(cd "$(dirname "$0")/.." && pwd)
build="$repo/build-fuzz"
for seeds in "$repo/tests/platform/bmp/corpus" "$repo/fuzz/corpus/script_reader"; do
  if [ ! -d "$seeds" ]; then
    echo "$0: seed corpus not found at $seeds" >&2
    exit 1
  fi
done

cd "$repo"
cmake --preset fuzz
cmake --build --preset fuzz --target bmp_reader_fuzzer script_reader_fuzzer

findings="$build/findings"
mkdir -p "$findings"

# Runs fuzzer NAME for SECONDS seconds on a scratch corpus seeded with the files of SEEDS whose
# names end in SUFFIX: the fuzzer adds what it finds there, never to the committed seeds.
run() {
  local name=$1 seeds=$2 suffix=$3 time=$4 max_len=$5
  local corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  find "$seeds" -name "*$suffix" -exec cp -f {} "$corpus/" \;
  (cd "$findings" && "$build/fuzz/${name}_fuzzer" "$corpus" \
    -max_total_time="$time" -max_len="$max_len" -rss_limit_mb=2048 -timeout=10 \
    -artifact_prefix="$findings/" -print_final_stats=1)
}

# Side by side, each writing into a log of its own, shown when both have ended.
run bmp_reader "$repo/tests/platform/bmp/corpus" .bmp "$first_seconds" 65536 >"$build/bmp_reader.log" 2>&1 &
bmp_reader=$!
script_reader_status=0
if [ "$second_seconds" -gt 0 ]; then
  run script_reader "$repo/fuzz/corpus/script_reader" .txt "$second_seconds" 65536 >"$build/script_reader.log" 2>&1 ||
    script_reader_status=$?
fi
bmp_reader_status=0
wait "$bmp_reader" || bmp_reader_status=$?
cat "$build/bmp_reader.log"
[ "$second_seconds" -eq 0 ] || cat "$build/script_reader.log"
[ "$bmp_reader_status" -eq 0 ] && [ "$script_reader_status" -eq 0 ]
