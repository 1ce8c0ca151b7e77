#pragma once
// Small BMP files written by the tests and benchmarks themselves, through the project's BMP
// writer. Each returns false when the file could not be written, after saying why on stderr.

#include <cstdint>
#include <functional>
#include <string>

namespace test_common {

// An 8-bit BMP with the display palette, so that each pixel's palette index reaches an 8-bit
// surface unchanged. pixel(x, y) gives the index, (0, 0) at the top left.
bool WriteBmp8(const std::string& path, std::uint32_t width, std::uint32_t height,
               const std::function<std::uint8_t(std::uint32_t, std::uint32_t)>& pixel);
// A 24-bit BMP; pixel(x, y) gives the colour as 0xRRGGBB, (0, 0) at the top left.
bool WriteBmp24(const std::string& path, std::uint32_t width, std::uint32_t height,
                const std::function<std::uint32_t(std::uint32_t, std::uint32_t)>& pixel);

}  // namespace test_common
