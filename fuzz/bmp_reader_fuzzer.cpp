// Feeds arbitrary bytes to the BMP reader. Beyond what the sanitizers catch, it checks the
// reader's promises: a refusal gives a one-line reason and an empty bitmap; a decoded bitmap has
// exactly width x height pixels, and no more than its file can justify.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "platform/bmp/bmp_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::DecodedBitmap bitmap;
  std::string reason;
  if (platform::DecodeBmp(std::span<const std::uint8_t>(data, size), &bitmap, &reason)) {
    const std::uint64_t pixels = std::uint64_t{bitmap.width} * bitmap.height;
    if (pixels == 0 || bitmap.pixels.size() != pixels) std::abort();
    // Uncompressed data holds at least one byte per 8 pixels; RLE codes paint up to 255 pixels
    // per two bytes, and the reader allows 4 times that.
    if (pixels > 512 * std::uint64_t{size}) std::abort();
  } else {
    if (reason.empty() || reason.find('\n') != std::string::npos) std::abort();
    if (bitmap.width != 0 || bitmap.height != 0 || !bitmap.pixels.empty()) std::abort();
  }
  return 0;
}
