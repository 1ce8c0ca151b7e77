/*
 * Prepares the channels of a bit-field pixel so that later reads need only a mask, a shift and
 * usually a table lookup. MakeBmpBitFields has MakeChannel test and fill one channel at a time,
 * then compares the masks in pairs. The first failure stops the work and may leave the fields
 * partly filled.
 */
#include "platform/bmp/bmp_bit_fields.h"

#include <bit>
#include <cinttypes>
#include <cstdio>

namespace platform {
namespace {

std::string MaskText(std::uint32_t mask) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08" PRIX32, mask);
  return text;
}

bool MakeChannel(std::uint32_t mask, std::uint8_t absentValue, const char* name, std::uint64_t pixelLimit,
                 BmpChannel* channel, std::string* reason) {
  channel->mask = mask;
  channel->absentValue = absentValue;
  // Leaves maximum at 0, which makes WidenBmpChannel return absentValue.
  if (mask == 0) return true;
  if (mask > pixelLimit) {
    *reason = std::string(name) + " mask " + MaskText(mask) + " lies outside the pixel";
    return false;
  }
  channel->shift = std::countr_zero(mask);
  std::uint64_t run = std::uint64_t{mask} >> channel->shift;
  // Adding 1 to an unbroken run clears all its bits: 0x7C00 shifts down to 0x1F, and 0x1F & 0x20
  // is 0. A gap leaves a bit: 0x5 & 0x6 is 4.
  if ((run & (run + 1)) != 0) {
    *reason = std::string(name) + " mask " + MaskText(mask) + " is not contiguous";
    return false;
  }
  channel->maximum = static_cast<std::uint32_t>(run);
  if (channel->maximum <= 255) {
    channel->tabled = true;
    for (std::uint32_t value = 0; value <= channel->maximum; ++value)
      channel->table[value] = WidenChannel(value, channel->maximum);
  }
  return true;
}

}  // namespace

bool MakeBmpBitFields(std::uint32_t redMask, std::uint32_t greenMask, std::uint32_t blueMask,
                      std::uint32_t alphaMask, unsigned bitsPerPixel, BmpBitFields* fields,
                      std::string* reason) {
  // The shift is 64-bit because 32 bits per pixel would overflow a 32-bit one.
  const std::uint64_t pixelLimit = (std::uint64_t{1} << bitsPerPixel) - 1;
  *fields = BmpBitFields{};
  if (!MakeChannel(redMask, 0, "red", pixelLimit, &fields->red, reason) ||
      !MakeChannel(greenMask, 0, "green", pixelLimit, &fields->green, reason) ||
      !MakeChannel(blueMask, 0, "blue", pixelLimit, &fields->blue, reason) ||
      !MakeChannel(alphaMask, 255, "alpha", pixelLimit, &fields->alpha, reason)) {
    return false;
  }
  const std::uint32_t masks[] = {redMask, greenMask, blueMask, alphaMask};
  for (int i = 0; i < 4; ++i) {
    for (int j = i + 1; j < 4; ++j) {
      // Zero masks pass, so several channels may be absent.
      if ((masks[i] & masks[j]) != 0) {
        *reason = "bit field masks " + MaskText(masks[i]) + " and " + MaskText(masks[j]) + " overlap";
        return false;
      }
    }
  }
  return true;
}

}  // namespace platform
