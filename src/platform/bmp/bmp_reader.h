#pragma once
// A tolerant, bounds-checked reader of Windows BMP files.
//
// It reads the OS/2 1.x core header, the OS/2 2.x header (16 to 64 bytes) and the 40-, 52-, 56-,
// 108- and 124-byte info headers; 1, 2, 4, 8, 16, 24 and 32 bits per pixel; uncompressed,
// bit-field (BI_BITFIELDS, BI_ALPHABITFIELDS) and RLE4/RLE8 pixel data, and the 24-bit RLE of
// OS/2 files; rows stored bottom-up or top-down; short, long and missing palettes. It never
// reads outside the bytes it is given, and it refuses, with a one-line reason, a file that is
// truncated, inconsistent, or that asks for more memory than its size and header can justify.
//
// What it tolerates: a wrong file size in the header; a pixel offset that points into the
// headers or past the file (the pixels are then taken to follow the palette); a palette shorter
// or longer than the bit count calls for (indices past its end read as opaque black); a last row
// without its padding; bit-field masks of any contiguous width up to 32 bits (scaled to 8 bits
// with rounding), and all-zero colour masks (the defaults 5-5-5 or 8-8-8 are used).
//
// What it refuses: rows cut short; RLE data that ends before its end-of-bitmap escape (or the
// end-of-line of its last row), or whose runs or deltas leave the bitmap; top-down RLE; masks
// that are not contiguous, overlap or lie outside the pixel; width or height 0, planes other
// than 1, other bit counts; Huffman, JPEG, PNG and CMYK data; and pictures larger than 2^24
// pixels (64 MiB decoded), or larger than their data could describe (for RLE, 512 pixels per
// byte: runs paint at most about 128 pixels a byte, and deltas and an early end may leave up to
// three times as much transparent).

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
  // skips a pixel (it then holds the colour of palette entry 0, or black without a palette), and
  // the value of the alpha mask where bit fields give one.
  std::vector<std::uint32_t> pixels;
};

// Decodes the file's bytes into the bitmap. On failure returns false, leaves the bitmap empty
// and sets the reason (one line, no file name).
bool DecodeBmp(std::span<const std::uint8_t> file, DecodedBitmap* bitmap, std::string* reason);

}  // namespace platform
