#include "platform/bmp/bmp_rle.h"

#include <cstddef>

namespace platform {
namespace {

// Escape codes: a zero count followed by one of these.
constexpr std::uint8_t kEndOfLine = 0;
constexpr std::uint8_t kEndOfBitmap = 1;
constexpr std::uint8_t kDelta = 2;

std::uint32_t InlineColour(const std::uint8_t* bgr) {
  return 0xFF000000u | std::uint32_t{bgr[2]} << 16 | std::uint32_t{bgr[1]} << 8 | bgr[0];
}

}  // namespace

bool DecodeBmpRle(std::span<const std::uint8_t> data, BmpRleKind kind, const std::uint32_t* palette,
                  std::uint32_t width, std::uint32_t height, std::uint32_t* pixels, std::string* reason) {
  const std::size_t size = data.size();
  std::size_t at = 0;
  // x may stand at width (just past a row's last pixel); y counts rows from the bottom.
  std::uint64_t x = 0;
  std::uint64_t y = 0;
  while (y < height) {
    if (size - at < 2) {
      *reason = "truncated RLE data";
      return false;
    }
    const std::uint8_t count = data[at];
    const std::uint8_t second = data[at + 1];
    at += 2;
    std::uint32_t* row = pixels + (height - 1 - y) * std::uint64_t{width};

    if (count != 0) {
      // An encoded run: count pixels of one colour (RLE4: two alternating colours).
      if (x + count > width) {
        *reason = "RLE run past the end of a row";
        return false;
      }
      if (kind == BmpRleKind::kRle8) {
        const std::uint32_t colour = palette[second];
        for (unsigned i = 0; i < count; ++i) row[x++] = colour;
      } else if (kind == BmpRleKind::kRle4) {
        const std::uint32_t colours[2] = {palette[second >> 4], palette[second & 0x0F]};
        for (unsigned i = 0; i < count; ++i) row[x++] = colours[i & 1];
      } else {
        // The run's colour is three bytes, blue first; the count byte is followed by all three.
        if (size - at < 2) {
          *reason = "truncated RLE data";
          return false;
        }
        const std::uint8_t bgr[3] = {second, data[at], data[at + 1]};
        at += 2;
        const std::uint32_t colour = InlineColour(bgr);
        for (unsigned i = 0; i < count; ++i) row[x++] = colour;
      }
      continue;
    }

    if (second == kEndOfLine) {
      x = 0;
      ++y;
    } else if (second == kEndOfBitmap) {
      return true;
    } else if (second == kDelta) {
      if (size - at < 2) {
        *reason = "truncated RLE data";
        return false;
      }
      x += data[at];
      y += data[at + 1];
      at += 2;
      if (x > width || y >= height) {
        *reason = "RLE delta past the end of the bitmap";
        return false;
      }
    } else {
      // An absolute run: `second` pixels stored one by one, padded to a 16-bit boundary.
      const unsigned run = second;
      if (x + run > width) {
        *reason = "RLE run past the end of a row";
        return false;
      }
      const std::size_t bytes = kind == BmpRleKind::kRle8   ? run
                                : kind == BmpRleKind::kRle4 ? (run + 1) / 2
                                                            : std::size_t{run} * 3;
      if (size - at < bytes) {
        *reason = "truncated RLE data";
        return false;
      }
      const std::uint8_t* source = data.data() + at;
      if (kind == BmpRleKind::kRle8) {
        for (unsigned i = 0; i < run; ++i) row[x++] = palette[source[i]];
      } else if (kind == BmpRleKind::kRle4) {
        for (unsigned i = 0; i < run; ++i) {
          const std::uint8_t byte = source[i / 2];
          row[x++] = palette[(i & 1) == 0 ? byte >> 4 : byte & 0x0F];
        }
      } else {
        for (unsigned i = 0; i < run; ++i) row[x++] = InlineColour(source + 3 * i);
      }
      // A missing pad byte at the very end of the data is harmless: the next read finds the end.
      at += bytes + (bytes & 1);
      if (at > size) at = size;
    }
  }
  // An end-of-line after the last row completes the bitmap; whatever follows is ignored.
  return true;
}

}  // namespace platform
