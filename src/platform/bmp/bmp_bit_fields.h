#pragma once
// Colour channels packed into 16- or 32-bit BMP pixels by bit masks, and their widening to the
// 8 bits per channel of a decoded bitmap by the display's own rule (WidenChannel), so that a BMP
// of the display's pixels decodes to the colours that the window shows for them.

#include <array>
#include <cstdint>
#include <string>

#include "platform/pixels/channel_widening.h"

namespace platform {

// One channel: its mask, and the 8-bit value of every value the mask can hold when it is at most
// 8 bits wide (wider channels are widened as each pixel is read).
struct BmpChannel {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint32_t maximum = 0;     // mask >> shift: the channel's largest value; 0 when absent
  std::uint8_t absentValue = 0;  // what an absent channel reads as: 0, or 255 for alpha
  bool tabled = false;
  std::array<std::uint8_t, 256> table{};
};

// The four channels of a bit-field pixel. Colour channels that are absent read as 0; an absent
// alpha channel reads as 255 (opaque).
struct BmpBitFields {
  BmpChannel red;
  BmpChannel green;
  BmpChannel blue;
  BmpChannel alpha;
};

// Checks the masks against a pixel of bitsPerPixel bits (16 or 32) and prepares the channels.
// Refuses, with a reason, a mask that is not one contiguous run of bits, that lies outside the
// pixel, or that overlaps another mask.
bool MakeBmpBitFields(std::uint32_t redMask, std::uint32_t greenMask, std::uint32_t blueMask,
                      std::uint32_t alphaMask, unsigned bitsPerPixel, BmpBitFields* fields,
                      std::string* reason);

// The channel's value in pixel, widened to 0..255.
inline std::uint8_t WidenBmpChannel(const BmpChannel& channel, std::uint32_t pixel) {
  if (channel.maximum == 0) return channel.absentValue;
  std::uint32_t value = (pixel & channel.mask) >> channel.shift;
  if (channel.tabled) return channel.table[value];
  return WidenChannel(value, channel.maximum);
}

// The pixel as 0xAARRGGBB.
inline std::uint32_t ConvertBmpBitFieldPixel(const BmpBitFields& fields, std::uint32_t pixel) {
  return std::uint32_t{WidenBmpChannel(fields.alpha, pixel)} << 24 |
         std::uint32_t{WidenBmpChannel(fields.red, pixel)} << 16 |
         std::uint32_t{WidenBmpChannel(fields.green, pixel)} << 8 | WidenBmpChannel(fields.blue, pixel);
}

}  // namespace platform
