#pragma once
// Reads a corpus reference picture (PNG) as 8-bit RGBA, for comparison with decoded bitmaps.

#include <cstdint>
#include <string>
#include <vector>

namespace platform::testing {

struct ReferencePicture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  // Top row first, 0xAARRGGBB. 16-bit channels are scaled to 8 bits with rounding.
  std::vector<std::uint32_t> pixels;
};

// Returns false, with a reason, when the file cannot be read as a PNG.
bool ReadReferencePicture(const std::string& path, ReferencePicture* picture, std::string* reason);

}  // namespace platform::testing
