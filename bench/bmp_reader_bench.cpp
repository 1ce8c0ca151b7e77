// Decoding speed of the BMP reader on an 8-bit palette file and a 24-bit file of the corpus.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/bmp/bmp_reader.h"

namespace {

// The whole file goes into memory, so that disk reads stay out of the timed loop. A file that
// cannot be opened gives an empty vector, and the caller learns of it only if the decoder rejects
// that.
std::vector<std::uint8_t> ReadCorpusFile(const char* name) {
  std::ifstream in(std::string(BMP_CORPUS_DIR) + "/" + name, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void DecodeCorpusFile(benchmark::State& state, const char* name) {
  const std::vector<std::uint8_t> file = ReadCorpusFile(name);
  platform::DecodedBitmap bitmap;
  std::string reason;
  // One decode before the timing proves that the file is readable, so the loop can ignore the
  // result.
  if (!platform::DecodeBmp(file, &bitmap, &reason)) {
    state.SkipWithError((std::string(name) + ": " + reason).c_str());
    return;
  }
  for (auto _ : state) {
    platform::DecodeBmp(file, &bitmap, &reason);
    // Without this the compiler could drop work whose result nobody reads.
    benchmark::DoNotOptimize(bitmap.pixels.data());
  }
  // Items count the elements of the decoded pixels, bytes the encoded file, so the RLE file's byte
  // rate measures compressed input.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(bitmap.pixels.size()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(file.size()));
}

void BM_DecodeBmpPalette8(benchmark::State& state) { DecodeCorpusFile(state, "g/pal8.bmp"); }
void BM_DecodeBmpRle8(benchmark::State& state) { DecodeCorpusFile(state, "g/pal8rle.bmp"); }
void BM_DecodeBmpRgb24(benchmark::State& state) { DecodeCorpusFile(state, "g/rgb24.bmp"); }

BENCHMARK(BM_DecodeBmpPalette8);
BENCHMARK(BM_DecodeBmpRle8);
BENCHMARK(BM_DecodeBmpRgb24);

}  // namespace
