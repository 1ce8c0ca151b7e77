#include "platform/bmp/bmp_reader.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <utility>

#include "platform/bmp/bmp_bit_fields.h"
#include "platform/bmp/bmp_rle.h"

namespace platform {
namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kCoreHeaderSize = 12;
// The largest picture this reader makes, whatever the file: 2^24 pixels, 64 MiB decoded. The
// demo's own bitmaps are far smaller; the cap keeps a small hostile file (run-length data can
// claim 512 pixels a byte) from costing more memory than the demo itself. It is checked before
// anything is allocated.
constexpr std::uint64_t kMaxPixels = std::uint64_t{1} << 24;
// Run-length data paints at most 255 pixels per two-byte code (about 128 a byte). A picture may
// be up to four times that, for the parts that deltas and an early end leave transparent.
constexpr std::uint64_t kMaxRlePixelsPerByte = 512;
// The colour of a palette index that the palette does not reach: opaque black.
constexpr std::uint32_t kMissingPaletteColour = 0xFF000000u;

enum class Compression { kRgb, kRle8, kRle4, kRle24, kBitFields };

std::uint16_t Load16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

std::uint32_t Load32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 | std::uint32_t{bytes[at + 2]} << 16 |
         std::uint32_t{bytes[at + 3]} << 24;
}

bool Fail(std::string* reason, std::string text) {
  *reason = std::move(text);
  return false;
}

// What the headers say, once read and checked.
struct Layout {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool topDown = false;
  unsigned bitsPerPixel = 0;
  Compression compression = Compression::kRgb;
  BmpBitFields fields;
  std::array<std::uint32_t, 256> palette{};
  std::size_t pixelStart = 0;
};

const char* CompressionName(std::uint32_t compression) {
  switch (compression) {
    case 3:
      return "Huffman 1D";
    case 4:
      return "JPEG";
    case 5:
      return "PNG";
    case 11:
    case 12:
    case 13:
      return "CMYK";
    default:
      return "unknown";
  }
}

// What the file and info headers say beyond the layout itself, for the masks and the palette.
struct HeaderFacts {
  std::uint32_t headerSize = 0;
  std::uint32_t offBits = 0;      // the pixel offset that the file header gives
  std::uint32_t colourCount = 0;  // palette entries the header declares; 0: all 2^bits
  bool core = false;              // the OS/2 1.x core header: 3-byte palette entries
  bool windows = false;           // a Windows info header (40, 52, 56, 108 or 124 bytes)
  bool os2 = false;               // an OS/2 2.x header
  bool alphaBitFields = false;    // BI_ALPHABITFIELDS: four masks follow the header
};

// Maps the header's compression number to the layout's, by the header's kind and bit count.
bool ReadCompression(std::uint32_t compression, HeaderFacts* facts, Layout* layout, std::string* reason) {
  // Compression 3 and 4 mean Huffman 1D and 24-bit RLE in OS/2 2.x files, bit fields and JPEG in
  // Windows ones. A 40-byte header is shared by both: its bit count tells them apart.
  const unsigned bits = layout->bitsPerPixel;
  switch (compression) {
    case 0:
      layout->compression = Compression::kRgb;
      return true;
    case 1:
      layout->compression = Compression::kRle8;
      return true;
    case 2:
      layout->compression = Compression::kRle4;
      return true;
    case 3:
      if (facts->os2 || bits == 1) return Fail(reason, "unsupported compression 3 (Huffman 1D)");
      layout->compression = Compression::kBitFields;
      return true;
    case 4:
      if (!(facts->os2 || facts->headerSize == 40) || bits != 24) {
        return Fail(reason, "unsupported compression 4 (JPEG)");
      }
      layout->compression = Compression::kRle24;
      return true;
    case 6:
      layout->compression = Compression::kBitFields;
      facts->alphaBitFields = true;
      return true;
    default:
      return Fail(reason, "unsupported compression " + std::to_string(compression) + " (" +
                              CompressionName(compression) + ")");
  }
}

// Reads and checks the file header and the info header: the picture's size, depth, row order
// and compression.
bool ReadHeaders(std::span<const std::uint8_t> file, Layout* layout, HeaderFacts* facts,
                 std::string* reason) {
  if (file.size() < kFileHeaderSize + 4) return Fail(reason, "truncated file header");
  if (file[0] != 'B' || file[1] != 'M') return Fail(reason, "not a BMP file");
  // The file size in the header is often wrong and is not needed: the span's size is the truth.
  facts->offBits = Load32(file, 10);
  const std::uint32_t headerSize = Load32(file, 14);
  facts->headerSize = headerSize;

  // 12: the OS/2 1.x core header. 16 to 64: the OS/2 2.x header, which may be cut short after
  // its first 16 bytes, and whose first 40 bytes are the Windows info header. 52 and 56: the
  // info header followed by the RGB (and alpha) masks. 108 and 124: the V4 and V5 headers.
  facts->core = headerSize == kCoreHeaderSize;
  facts->windows =
      headerSize == 40 || headerSize == 52 || headerSize == 56 || headerSize == 108 || headerSize == 124;
  facts->os2 = headerSize >= 16 && headerSize <= 64 && !facts->windows;
  if (!facts->core && !facts->windows && !facts->os2)
    return Fail(reason, "unsupported info header size " + std::to_string(headerSize));
  if (file.size() < kFileHeaderSize + headerSize) return Fail(reason, "truncated info header");

  std::int64_t width;
  std::int64_t height;
  unsigned planes;
  std::uint32_t compression = 0;
  if (facts->core) {
    width = Load16(file, 18);
    height = Load16(file, 20);
    planes = Load16(file, 22);
    layout->bitsPerPixel = Load16(file, 24);
  } else {
    width = static_cast<std::int32_t>(Load32(file, 18));
    height = static_cast<std::int32_t>(Load32(file, 22));
    planes = Load16(file, 26);
    layout->bitsPerPixel = Load16(file, 28);
    if (headerSize >= 20) compression = Load32(file, 30);
    if (headerSize >= 36) facts->colourCount = Load32(file, 46);
  }
  const unsigned bits = layout->bitsPerPixel;
  if (!ReadCompression(compression, facts, layout, reason)) return false;

  if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
    return Fail(reason, "unsupported bit count " + std::to_string(bits));
  }
  if (planes != 1) return Fail(reason, "plane count " + std::to_string(planes) + " is not 1");
  if (width <= 0) return Fail(reason, "width " + std::to_string(width) + " is not positive");
  if (height == 0) return Fail(reason, "height is 0");
  // A negative height means rows stored top-down. INT32_MIN has no positive counterpart.
  if (height == INT32_MIN) return Fail(reason, "height " + std::to_string(height) + " is out of range");
  layout->topDown = height < 0;
  layout->width = static_cast<std::uint32_t>(width);
  layout->height = static_cast<std::uint32_t>(height < 0 ? -height : height);

  switch (layout->compression) {
    case Compression::kRle8:
      if (bits != 8) return Fail(reason, "RLE8 data needs 8 bits per pixel, not " + std::to_string(bits));
      break;
    case Compression::kRle4:
      if (bits != 4) return Fail(reason, "RLE4 data needs 4 bits per pixel, not " + std::to_string(bits));
      break;
    case Compression::kBitFields:
      if (bits != 16 && bits != 32) {
        return Fail(reason, "bit fields need 16 or 32 bits per pixel, not " + std::to_string(bits));
      }
      break;
    default:
      break;
  }
  const bool rle = layout->compression == Compression::kRle4 || layout->compression == Compression::kRle8 ||
                   layout->compression == Compression::kRle24;
  if (rle && layout->topDown) return Fail(reason, "top-down RLE bitmap");
  return true;
}

// Reads the bit-field masks (inside the V2 and later headers, else right after the header) or
// sets the default channels of uncompressed 16- and 32-bit pixels. Moves *paletteStart past
// masks that follow the header.
bool ReadMasks(std::span<const std::uint8_t> file, const HeaderFacts& facts, Layout* layout,
               std::size_t* paletteStart, std::string* reason) {
  const unsigned bits = layout->bitsPerPixel;
  if (layout->compression == Compression::kBitFields) {
    std::uint32_t masks[4] = {0, 0, 0, 0};
    if (facts.windows && facts.headerSize >= 52) {
      for (int i = 0; i < 3; ++i) masks[i] = Load32(file, 54 + 4 * i);
      if (facts.headerSize >= 56) masks[3] = Load32(file, 66);
    } else {
      const int count = facts.alphaBitFields ? 4 : 3;
      if (file.size() < *paletteStart + 4 * count) return Fail(reason, "truncated bit field masks");
      for (int i = 0; i < count; ++i) masks[i] = Load32(file, *paletteStart + 4 * i);
      *paletteStart += 4 * count;
    }
    // No colour mask at all: take the default layout, as for uncompressed data.
    if (masks[0] == 0 && masks[1] == 0 && masks[2] == 0) {
      masks[0] = bits == 16 ? 0x7C00 : 0xFF0000;
      masks[1] = bits == 16 ? 0x03E0 : 0x00FF00;
      masks[2] = bits == 16 ? 0x001F : 0x0000FF;
    }
    return MakeBmpBitFields(masks[0], masks[1], masks[2], masks[3], bits, &layout->fields, reason);
  }
  if (bits == 16) {
    // Uncompressed 16-bit pixels are 5-5-5 with the top bit unused.
    MakeBmpBitFields(0x7C00, 0x03E0, 0x001F, 0, 16, &layout->fields, reason);
  } else if (bits == 32) {
    MakeBmpBitFields(0xFF0000, 0x00FF00, 0x0000FF, 0, 32, &layout->fields, reason);
  }
  return true;
}

// Reads the palette that starts at paletteStart and finds where the pixels start.
bool ReadPalette(std::span<const std::uint8_t> file, const HeaderFacts& facts, std::size_t paletteStart,
                 Layout* layout, std::string* reason) {
  // As many entries as the header says (all 2^bits when it says 0), at most 2^bits used, and no
  // more than fit before the pixel data. Images of more than 8 bits per pixel may carry one too;
  // it is skipped.
  const unsigned bits = layout->bitsPerPixel;
  const std::size_t entrySize = facts.core ? 3 : 4;
  const std::uint64_t declared = facts.colourCount != 0 ? facts.colourCount : bits <= 8 ? (1u << bits) : 0;
  if (file.size() < paletteStart) return Fail(reason, "truncated bit field masks");
  const std::uint64_t roomAfterHeaders = file.size() - paletteStart;
  if (bits <= 8 && declared * entrySize > roomAfterHeaders) {
    return Fail(reason, "palette of " + std::to_string(declared) + " colours does not fit in the file");
  }
  // The pixel offset is honoured when it lies after the headers and inside the file; otherwise
  // the pixels follow the palette.
  const bool offsetSane = facts.offBits >= paletteStart && facts.offBits < file.size();
  const std::uint64_t pixelStart = offsetSane ? facts.offBits : paletteStart + declared * entrySize;
  if (pixelStart > file.size()) return Fail(reason, "truncated pixel data");
  layout->pixelStart = static_cast<std::size_t>(pixelStart);

  layout->palette.fill(kMissingPaletteColour);
  if (bits <= 8) {
    const std::uint64_t room = (offsetSane ? facts.offBits : file.size()) - paletteStart;
    const std::uint64_t entries = std::min({declared, std::uint64_t{1} << bits, room / entrySize});
    for (std::size_t i = 0; i < entries; ++i) {
      const std::size_t at = paletteStart + i * entrySize;
      layout->palette[i] =
          0xFF000000u | std::uint32_t{file[at + 2]} << 16 | std::uint32_t{file[at + 1]} << 8 | file[at];
    }
  }
  return true;
}

// Reads the file header, the info header, the bit-field masks and the palette.
bool ReadLayout(std::span<const std::uint8_t> file, Layout* layout, std::string* reason) {
  HeaderFacts facts;
  if (!ReadHeaders(file, layout, &facts, reason)) return false;
  std::size_t paletteStart = kFileHeaderSize + facts.headerSize;
  if (!ReadMasks(file, facts, layout, &paletteStart, reason)) return false;
  return ReadPalette(file, facts, paletteStart, layout, reason);
}

// Uncompressed rows, each padded to a multiple of 4 bytes.
void DecodeRows(std::span<const std::uint8_t> data, const Layout& layout, std::uint64_t stride,
                std::uint32_t* pixels) {
  const std::uint32_t width = layout.width;
  const unsigned bits = layout.bitsPerPixel;
  for (std::uint32_t fileRow = 0; fileRow < layout.height; ++fileRow) {
    const std::uint8_t* source = data.data() + fileRow * stride;
    const std::uint32_t outRow = layout.topDown ? fileRow : layout.height - 1 - fileRow;
    std::uint32_t* out = pixels + std::uint64_t{outRow} * width;
    switch (bits) {
      case 8:
        for (std::uint32_t x = 0; x < width; ++x) out[x] = layout.palette[source[x]];
        break;
      case 1:
      case 2:
      case 4: {
        // Indices are packed from the most significant bits of each byte.
        const unsigned perByte = 8 / bits;
        const unsigned indexMask = (1u << bits) - 1;
        for (std::uint32_t x = 0; x < width; ++x) {
          const unsigned shift = 8 - bits * (x % perByte + 1);
          out[x] = layout.palette[(source[x / perByte] >> shift) & indexMask];
        }
        break;
      }
      case 16:
        for (std::uint32_t x = 0; x < width; ++x) {
          const std::uint32_t value = source[2 * x] | std::uint32_t{source[2 * x + 1]} << 8;
          out[x] = ConvertBmpBitFieldPixel(layout.fields, value);
        }
        break;
      case 24:
        for (std::uint32_t x = 0; x < width; ++x) {
          const std::uint8_t* bgr = source + 3 * std::size_t{x};
          out[x] = 0xFF000000u | std::uint32_t{bgr[2]} << 16 | std::uint32_t{bgr[1]} << 8 | bgr[0];
        }
        break;
      case 32:
        for (std::uint32_t x = 0; x < width; ++x) {
          const std::uint8_t* p = source + 4 * std::size_t{x};
          const std::uint32_t value =
              p[0] | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
          out[x] = ConvertBmpBitFieldPixel(layout.fields, value);
        }
        break;
      default:
        break;
    }
  }
}

std::string TooLarge(std::uint64_t pixels, const char* what) {
  return "image of " + std::to_string(pixels) + " pixels is larger than " + what;
}

bool Decode(std::span<const std::uint8_t> file, DecodedBitmap* bitmap, std::string* reason) {
  Layout layout;
  if (!ReadLayout(file, &layout, reason)) return false;
  const std::span<const std::uint8_t> data = file.subspan(layout.pixelStart);
  const std::uint64_t pixelCount = std::uint64_t{layout.width} * layout.height;
  const bool rle = layout.compression == Compression::kRle4 || layout.compression == Compression::kRle8 ||
                   layout.compression == Compression::kRle24;

  // Every row must be there in full; only the padding of the last row may be missing.
  const std::uint64_t rowBits = std::uint64_t{layout.width} * layout.bitsPerPixel;
  const std::uint64_t stride = (rowBits + 31) / 32 * 4;
  if (rle) {
    if (pixelCount / kMaxRlePixelsPerByte > data.size()) {
      return Fail(reason, TooLarge(pixelCount, "the file can describe"));
    }
  } else {
    // Worked out in whole rows first, so that no product can overflow.
    const std::uint64_t lastRowBytes = (rowBits + 7) / 8;
    const std::uint64_t fullRows = data.size() / stride;
    const std::uint64_t rowsBefore = layout.height - 1;
    if (rowsBefore > fullRows || data.size() - rowsBefore * stride < lastRowBytes) {
      // The wording only: a file whose header gives a size that would hold every row was cut
      // short; so was one that holds at least about half of its rows. Any other is not a cut-off
      // copy of a real picture.
      const std::uint64_t promisedSize = Load32(file, 2);
      if (promisedSize > file.size() && rowsBefore <= (promisedSize - layout.pixelStart) / stride) {
        return Fail(reason, "truncated file (" + std::to_string(file.size()) + " of " +
                                std::to_string(promisedSize) + " bytes)");
      }
      if (rowsBefore > 2 * fullRows) return Fail(reason, TooLarge(pixelCount, "the file can describe"));
      return Fail(reason, "truncated pixel data (" + std::to_string(data.size()) + " of " +
                              std::to_string(rowsBefore * stride + lastRowBytes) + " bytes)");
    }
  }
  if (pixelCount > kMaxPixels) return Fail(reason, TooLarge(pixelCount, "this reader accepts"));

  // Pixels that RLE data skips keep palette entry 0's colour, fully transparent.
  const std::uint32_t skipped =
      layout.compression == Compression::kRle24 ? 0 : layout.palette[0] & 0x00FFFFFFu;
  try {
    bitmap->pixels.assign(static_cast<std::size_t>(pixelCount), rle ? skipped : 0);
  } catch (const std::bad_alloc&) {
    return Fail(reason, "out of memory for " + std::to_string(pixelCount) + " pixels");
  }
  bitmap->width = layout.width;
  bitmap->height = layout.height;

  switch (layout.compression) {
    case Compression::kRle8:
      return DecodeBmpRle(data, BmpRleKind::kRle8, layout.palette.data(), layout.width, layout.height,
                          bitmap->pixels.data(), reason);
    case Compression::kRle4:
      return DecodeBmpRle(data, BmpRleKind::kRle4, layout.palette.data(), layout.width, layout.height,
                          bitmap->pixels.data(), reason);
    case Compression::kRle24:
      return DecodeBmpRle(data, BmpRleKind::kRle24, layout.palette.data(), layout.width, layout.height,
                          bitmap->pixels.data(), reason);
    default:
      DecodeRows(data, layout, stride, bitmap->pixels.data());
      return true;
  }
}

}  // namespace

bool DecodeBmp(std::span<const std::uint8_t> file, DecodedBitmap* bitmap, std::string* reason) {
  DecodedBitmap decoded;
  std::string why;
  if (Decode(file, &decoded, &why)) {
    *bitmap = std::move(decoded);
    return true;
  }
  *bitmap = DecodedBitmap{};
  if (reason != nullptr) *reason = std::move(why);
  return false;
}

}  // namespace platform
