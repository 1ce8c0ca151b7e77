#pragma once
// A tolerant, bounds-checked reader of Windows BMP files.
//
// It reads the OS/2 1.x core header and the 40-, 52-, 56-, 108- and 124-byte info headers; 1, 2,
// 4, 8, 16, 24 and 32 bits per pixel; uncompressed, bit-field and RLE4/RLE8 pixel data; rows
// stored bottom-up or top-down; short, long and missing palettes. It never reads outside the
// bytes it is given, and it refuses, with a one-line reason, a file that is truncated,
// inconsistent, or that asks for more memory than its size and header can justify.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform {

struct DecodedBitmap {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  // Top row first, 0xAARRGGBB: alpha 0xFF for every pixel the file paints, 0 where RLE data
  // skips a pixel (it then holds the colour of palette entry 0) or where an alpha mask says so.
  std::vector<std::uint32_t> pixels;
};

// Decodes the file's bytes into the bitmap. On failure returns false, leaves the bitmap empty
// and sets the reason (one line, no file name).
bool DecodeBmp(std::span<const std::uint8_t> file, DecodedBitmap* bitmap, std::string* reason);

}  // namespace platform
