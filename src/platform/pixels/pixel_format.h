#pragma once
// Conversion between 0xRRGGBB colours and the display's pixel formats: 8 bits (palette index),
// 16 bits (RGB 5-6-5, little-endian), 24 bits (bytes B, G, R) and 32 bits (bytes B, G, R, unused).

#include <cstdint>

namespace platform {

// Inline: every copy asks for its pixel size.
inline bool IsSupportedDepth(std::uint32_t bitsPerPixel) {
  return bitsPerPixel == 8 || bitsPerPixel == 16 || bitsPerPixel == 24 || bitsPerPixel == 32;
}
inline std::uint32_t BytesPerPixel(std::uint32_t bitsPerPixel) {
  return IsSupportedDepth(bitsPerPixel) ? bitsPerPixel / 8 : 0;
}

// Writes the colour as one pixel of the given depth at the address.
void StorePixel(std::uint8_t* pixel, std::uint32_t bitsPerPixel, std::uint32_t rgb);

// Reads one pixel of the given depth back as a 0xRRGGBB colour: the pixel's colour wherever it
// is shown or written (palette lookup for 8 bits, 5- and 6-bit channels widened by WidenChannel).
std::uint32_t LoadPixel(const std::uint8_t* pixel, std::uint32_t bitsPerPixel);

}  // namespace platform
