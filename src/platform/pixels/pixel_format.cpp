/*
 * Packs a 0xRRGGBB colour into one pixel and unpacks it again, a byte at a time, so neither the
 * host's byte order nor the pixel's alignment matters. At 24 and 32 bits a colour comes back
 * exactly, while 8 and 16 bits can lose detail. An unsupported depth stores nothing and loads as
 * 0.
 */
#include "platform/pixels/pixel_format.h"

#include "platform/pixels/channel_widening.h"
#include "platform/pixels/display_palette.h"

namespace platform {

void StorePixel(std::uint8_t* pixel, std::uint32_t bitsPerPixel, std::uint32_t rgb) {
  const std::uint8_t red = static_cast<std::uint8_t>(rgb >> 16);
  const std::uint8_t green = static_cast<std::uint8_t>(rgb >> 8);
  const std::uint8_t blue = static_cast<std::uint8_t>(rgb);
  switch (bitsPerPixel) {
    case 8:
      pixel[0] = NearestPaletteIndex(red, green, blue);
      break;
    case 16: {
      // Low bits are cut off, not rounded: 0xFF8040 gives 31, 32 and 8, hence 0xFC08, stored as
      // bytes 08 FC.
      const std::uint32_t value = ((red >> 3u) << 11u) | ((green >> 2u) << 5u) | (blue >> 3u);
      pixel[0] = static_cast<std::uint8_t>(value);
      pixel[1] = static_cast<std::uint8_t>(value >> 8u);
      break;
    }
    case 24:
      pixel[0] = blue;
      pixel[1] = green;
      pixel[2] = red;
      break;
    case 32:
      pixel[0] = blue;
      pixel[1] = green;
      pixel[2] = red;
      pixel[3] = 0;
      break;
    default:
      break;
  }
}

std::uint32_t LoadPixel(const std::uint8_t* pixel, std::uint32_t bitsPerPixel) {
  switch (bitsPerPixel) {
    case 8: {
      // Any byte is a valid index, since the palette has 256 entries.
      const PaletteEntry& entry = DisplayPalette()[pixel[0]];
      return (std::uint32_t{entry.red} << 16u) | (std::uint32_t{entry.green} << 8u) | entry.blue;
    }
    case 16: {
      const std::uint32_t value = pixel[0] | (std::uint32_t{pixel[1]} << 8u);
      const std::uint32_t red5 = (value >> 11u) & 0x1Fu;
      const std::uint32_t green6 = (value >> 5u) & 0x3Fu;
      const std::uint32_t blue5 = value & 0x1Fu;
      return (std::uint32_t{WidenChannel(red5, 0x1Fu)} << 16u) |
             (std::uint32_t{WidenChannel(green6, 0x3Fu)} << 8u) | WidenChannel(blue5, 0x1Fu);
    }
    case 24:
    // A 32-bit pixel's fourth byte is ignored.
    case 32:
      return (std::uint32_t{pixel[2]} << 16u) | (std::uint32_t{pixel[1]} << 8u) | pixel[0];
    default:
      return 0;
  }
}

}  // namespace platform
