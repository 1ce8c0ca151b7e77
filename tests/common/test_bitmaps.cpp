/*
 * Builds the pixel bytes of a test image by calling the caller's function once per pixel, row by
 * row from the top, and hands them to the shared Write, which passes them to files::WriteBmp as
 * rows without padding.
 */
#include "test_bitmaps.h"

#include <cstdio>
#include <vector>

#include "files/bmp_writer.h"
#include "platform/pixels/display_palette.h"

namespace test_common {
namespace {

bool Write(const std::string& path, std::uint32_t width, std::uint32_t height, std::uint32_t bitsPerPixel,
           const std::vector<std::uint8_t>& pixels) {
  std::string error;
  // The stride is that of a packed row: 5 pixels at 24 bits make 5 * 3 = 15 bytes.
  if (files::WriteBmp(path.c_str(), width, height, bitsPerPixel, pixels.data(), width * (bitsPerPixel / 8),
                      platform::DisplayPalette().data(), &error))
    return true;
  std::fprintf(stderr, "%s\n", error.c_str());
  return false;
}

}  // namespace

bool WriteBmp8(const std::string& path, std::uint32_t width, std::uint32_t height,
               const std::function<std::uint8_t(std::uint32_t, std::uint32_t)>& pixel) {
  std::vector<std::uint8_t> pixels;
  // Widening before the multiplication keeps the product from wrapping at 32 bits.
  pixels.reserve(static_cast<std::size_t>(width) * height);
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width; ++x) pixels.push_back(pixel(x, y));
  return Write(path, width, height, 8, pixels);
}

bool WriteBmp24(const std::string& path, std::uint32_t width, std::uint32_t height,
                const std::function<std::uint32_t(std::uint32_t, std::uint32_t)>& pixel) {
  std::vector<std::uint8_t> pixels;
  pixels.reserve(static_cast<std::size_t>(width) * height * 3);
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::uint32_t rgb = pixel(x, y);
      // Low byte first, which is the blue, green, red order of BMP files: 0x112233 becomes 0x33,
      // 0x22, 0x11.
      pixels.push_back(static_cast<std::uint8_t>(rgb));
      pixels.push_back(static_cast<std::uint8_t>(rgb >> 8));
      pixels.push_back(static_cast<std::uint8_t>(rgb >> 16));
    }
  return Write(path, width, height, 24, pixels);
}

}  // namespace test_common
