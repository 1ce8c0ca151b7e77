#!/usr/bin/env bash
# Builds the BMP reader's fuzzer (in build-fuzz/, with clang) and runs it for SECONDS seconds,
# seeded with every BMP file of the test corpus (tests/platform/bmp/corpus). Exits non-zero when
# the fuzzer finds a crash, a leak, a time-out or an out-of-memory; the offending input is left in
# build-fuzz/findings/.
#
# Usage: fuzz/run.sh SECONDS
set -euo pipefail

if [ $# -ne 1 ] || ! [[ "$1" =~ ^[0-9]+$ ]]; then
  echo "usage: $0 SECONDS" >&2
  exit 2
fi
seconds=$1

repo=$(cd "$(dirname "$0")/.." && pwd)
build="$repo/build-fuzz"
corpus_source="$repo/tests/platform/bmp/corpus"
if [ ! -d "$corpus_source" ]; then
  echo "$0: BMP corpus not found at $corpus_source" >&2
  exit 1
fi

cd "$repo"
cmake --preset fuzz
cmake --build --preset fuzz --target bmp_reader_fuzzer

# A scratch corpus: the fuzzer adds what it finds here, never to the test corpus.
corpus="$build/corpus/bmp_reader"
findings="$build/findings"
mkdir -p "$corpus" "$findings"
find "$corpus_source" -name '*.bmp' -exec cp -f {} "$corpus/" \;

cd "$findings"
"$build/fuzz/bmp_reader_fuzzer" "$corpus" \
  -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 -timeout=10 \
  -artifact_prefix="$findings/" -print_final_stats=1
