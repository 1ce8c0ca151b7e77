#pragma once
// Reads a PNG file as the colours it shows, for comparison with decoded BMP files.

#include <cstdint>
#include <string>
#include <vector>

namespace tools_testing {

struct PngPixels {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint32_t> pixels;  // top row first, 0xAARRGGBB
};

// False, with a reason, when the file cannot be read as a PNG.
bool ReadPngPixels(const std::string& path, PngPixels* picture, std::string* reason);

}  // namespace tools_testing
