/*
 * Writes a picture from memory as an uncompressed BMP file. The picture is checked and the file
 * size worked out before the output is opened, so a refused picture never reaches that step. The
 * headers, with any palette or masks, are gathered in one buffer; the rows then go out straight
 * from the caller's pixels, and the commit gives the result.
 */
#include "files/bmp_writer.h"

#include <vector>

#include "files/output_file.h"
#include "files/picture_checks.h"

namespace files {
namespace {

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;
// 2835 pixels per metre is 72 dots per inch, the customary value.
constexpr std::uint32_t kPixelsPerMetre = 2835;

// BMP numbers are little-endian: 0x1234 goes out as 34 12, whatever the host's byte order.
void PutU16(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  PutU16(out, value & 0xFFFF);
  PutU16(out, value >> 16);
}

}  // namespace

bool WriteBmp(const char* path, std::uint32_t width, std::uint32_t height, std::uint32_t bitsPerPixel,
              const std::uint8_t* pixels, std::uint32_t pitch, const platform::PaletteEntry* palette,
              std::string* error) {
  if (!CheckPicture("BMP", path, width, height, bitsPerPixel, pixels, pitch, palette, error)) return false;
  const std::uint64_t rowBytes = static_cast<std::uint64_t>(width) * (bitsPerPixel / 8);
  // Each stored row is padded to a multiple of four bytes: 5 pixels at 8 bits take 5 bytes and are
  // stored as 8.
  const std::uint64_t storedRowBytes = (rowBytes + 3) / 4 * 4;
  std::uint32_t extraHeader = 0;  // the palette or the bit-field masks
  // The pixels therefore start at 14 + 40 + 1024 = 1078 for 8 bits, at 66 for 16 bits and at 54
  // otherwise.
  if (bitsPerPixel == 8) extraHeader = 256 * 4;
  if (bitsPerPixel == 16) extraHeader = 3 * 4;
  const std::uint64_t pixelOffset = kFileHeaderSize + kInfoHeaderSize + extraHeader;
  const std::uint64_t imageSize = storedRowBytes * height;
  const std::uint64_t fileSize = pixelOffset + imageSize;
  // The header's size fields hold 32 bits, so the 64-bit total is tested before the casts below
  // narrow it.
  if (fileSize > 0xFFFFFFFFu) {
    SetWriteError(error, path, "the picture is too large for a BMP file");
    return false;
  }

  // The headers and the palette or masks, then the rows straight from the picture.
  std::vector<std::uint8_t> header;
  header.reserve(static_cast<std::size_t>(pixelOffset));
  // BITMAPFILEHEADER.
  header.push_back('B');
  header.push_back('M');
  PutU32(header, static_cast<std::uint32_t>(fileSize));
  PutU32(header, 0);  // two reserved words
  PutU32(header, static_cast<std::uint32_t>(pixelOffset));
  // BITMAPINFOHEADER; a positive height means the rows are stored bottom-up.
  PutU32(header, kInfoHeaderSize);
  PutU32(header, width);
  PutU32(header, height);
  PutU16(header, 1);  // planes
  PutU16(header, bitsPerPixel);
  PutU32(header, bitsPerPixel == 16 ? kBiBitfields : kBiRgb);
  PutU32(header, static_cast<std::uint32_t>(imageSize));
  PutU32(header, kPixelsPerMetre);
  PutU32(header, kPixelsPerMetre);
  PutU32(header, bitsPerPixel == 8 ? 256 : 0);  // colours used
  PutU32(header, 0);                            // colours important: all
  if (bitsPerPixel == 8) {
    for (int i = 0; i < 256; ++i) {
      header.push_back(palette[i].blue);
      header.push_back(palette[i].green);
      header.push_back(palette[i].red);
      header.push_back(0);
    }
  } else if (bitsPerPixel == 16) {
    // The masks describe 5-6-5 pixels, because plain 16-bit BI_RGB would be read as 5-5-5.
    PutU32(header, 0xF800);  // red
    PutU32(header, 0x07E0);  // green
    PutU32(header, 0x001F);  // blue
  }

  OutputFile file;
  if (!file.Open(path, error)) return false;
  bool written = file.Write(header.data(), header.size());
  static constexpr std::uint8_t kPadding[3] = {0, 0, 0};
  // Testing before decrementing visits height - 1 down to 0 without the unsigned counter ending
  // the loop wrongly; a failed write stops it early.
  for (std::uint32_t row = height; written && row-- > 0;) {
    const std::uint8_t* source = pixels + static_cast<std::size_t>(row) * pitch;
    written = file.Write(source, static_cast<std::size_t>(rowBytes)) &&
              file.Write(kPadding, static_cast<std::size_t>(storedRowBytes - rowBytes));
  }
  return file.Commit(error);
}

}  // namespace files
