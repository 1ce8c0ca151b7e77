#pragma once
// Run-length encoded BMP pixel data: RLE4 and RLE8 with a palette, and the 24-bit variant that
// carries its colours inline.

#include <cstdint>
#include <span>
#include <string>

namespace platform {

enum class BmpRleKind { kRle4, kRle8, kRle24 };

// Decodes the run-length data into pixels (width * height, top row first, 0xAARRGGBB). The
// caller fills pixels beforehand with the colour of skipped pixels; only painted pixels are
// written. Rows run bottom-up, as RLE data always does. palette has 256 entries (unused for
// kRle24).
//
// The data must end with an end-of-bitmap escape or with an end-of-line after the last row;
// anything after that is ignored. A run or a delta that leaves the bitmap, and data that ends
// early, are refused with a reason.
bool DecodeBmpRle(std::span<const std::uint8_t> data, BmpRleKind kind, const std::uint32_t* palette,
                  std::uint32_t width, std::uint32_t height, std::uint32_t* pixels, std::string* reason);

}  // namespace platform
