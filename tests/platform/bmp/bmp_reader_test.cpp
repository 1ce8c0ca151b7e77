// Small hand-made files for what the corpus leaves open: where the reader draws the line between
// tolerating and refusing, and what it makes of skipped and unpainted pixels.

#include "platform/bmp/bmp_reader.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace platform {
namespace {

// What goes into a hand-made BMP file with a 40-byte info header.
struct BmpParts {
  std::int32_t width = 2;
  std::int32_t height = 2;
  std::uint16_t bitCount = 8;
  std::uint32_t compression = 0;
  std::vector<std::uint32_t> masks;    // written right after the header
  std::vector<std::uint32_t> palette;  // 0x00RRGGBB
  std::vector<std::uint8_t> pixels;
  std::int64_t offBits = -1;  // -1: right after the palette
};

void Put16(std::vector<std::uint8_t>* out, std::uint32_t value) {
  out->push_back(static_cast<std::uint8_t>(value));
  out->push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(std::vector<std::uint8_t>* out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

std::vector<std::uint8_t> MakeBmp(const BmpParts& parts) {
  const std::uint32_t pixelStart =
      static_cast<std::uint32_t>(54 + 4 * parts.masks.size() + 4 * parts.palette.size());
  std::vector<std::uint8_t> out = {'B', 'M'};
  Put32(&out, static_cast<std::uint32_t>(pixelStart + parts.pixels.size()));
  Put32(&out, 0);
  Put32(&out, parts.offBits < 0 ? pixelStart : static_cast<std::uint32_t>(parts.offBits));
  Put32(&out, 40);
  Put32(&out, static_cast<std::uint32_t>(parts.width));
  Put32(&out, static_cast<std::uint32_t>(parts.height));
  Put16(&out, 1);
  Put16(&out, parts.bitCount);
  Put32(&out, parts.compression);
  Put32(&out, static_cast<std::uint32_t>(parts.pixels.size()));
  Put32(&out, 2835);
  Put32(&out, 2835);
  Put32(&out, static_cast<std::uint32_t>(parts.palette.size()));
  Put32(&out, 0);
  for (std::uint32_t mask : parts.masks) Put32(&out, mask);
  for (std::uint32_t colour : parts.palette) Put32(&out, colour);
  out.insert(out.end(), parts.pixels.begin(), parts.pixels.end());
  return out;
}

constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kGreen = 0x00FF00;
constexpr std::uint32_t kBlue = 0x0000FF;
constexpr std::uint32_t kOpaque = 0xFF000000;

// A 2 x 2 8-bit picture: red green on top, blue red below (stored first, as rows run bottom-up).
BmpParts SmallPalettePicture() {
  BmpParts parts;
  parts.palette = {kRed, kGreen, kBlue};
  parts.pixels = {2, 0, 0, 0, 0, 1, 0, 0};
  return parts;
}

// A 4 x 3 RLE8 picture with palette entry 0 green (the colour of skipped pixels).
BmpParts RlePicture(std::vector<std::uint8_t> codes) {
  BmpParts parts;
  parts.width = 4;
  parts.height = 3;
  parts.compression = 1;
  parts.palette = {kGreen, kRed, kBlue};
  parts.pixels = std::move(codes);
  return parts;
}

struct RefusalCase {
  const char* name;
  std::vector<std::uint8_t> file;
  const char* reason;  // a part of the expected reason
};

std::vector<RefusalCase> RefusalCases() {
  std::vector<RefusalCase> cases;
  const std::vector<std::uint8_t> whole = MakeBmp(SmallPalettePicture());
  cases.push_back({"file header only", {whole.begin(), whole.begin() + 14}, "truncated file header"});
  cases.push_back({"info header cut", {whole.begin(), whole.begin() + 40}, "truncated info header"});
  cases.push_back({"last row missing a pixel", {whole.begin(), whole.end() - 3}, "truncated"});

  BmpParts parts = SmallPalettePicture();
  parts.height = 100000;
  cases.push_back({"height beyond the data", MakeBmp(parts), "larger than the file can describe"});

  // 4 bytes of RLE could end the bitmap at once; they still do not justify 30000 x 30000 pixels.
  BmpParts huge = RlePicture({0, 0, 0, 1});
  huge.width = huge.height = 30000;
  cases.push_back(
      {"RLE picture far larger than its data", MakeBmp(huge), "larger than the file can describe"});

  // Run-length bombs: data just long enough for 512 pixels a byte, claiming 2^28 pixels (1 GiB
  // decoded) in two shapes. Refused before anything is allocated.
  for (const auto& [width, height] : {std::pair{16384, 16384}, std::pair{65536, 4096}}) {
    BmpParts bomb = RlePicture({0, 1});
    bomb.width = width;
    bomb.height = height;
    bomb.pixels.resize(std::size_t{1} << 19);
    cases.push_back({"RLE8 bomb", MakeBmp(bomb), "larger than this reader accepts"});
  }

  cases.push_back(
      {"RLE8 run overflowing a row", MakeBmp(RlePicture({5, 1, 0, 1})), "run past the end of a row"});
  cases.push_back({"RLE8 absolute run overflowing a row", MakeBmp(RlePicture({0, 5, 1, 1, 1, 1, 1, 0, 0, 1})),
                   "run past the end of a row"});
  cases.push_back(
      {"RLE delta below the last row", MakeBmp(RlePicture({0, 2, 1, 3, 0, 1})), "delta past the end"});
  cases.push_back(
      {"RLE delta past the right edge", MakeBmp(RlePicture({0, 2, 5, 0, 0, 1})), "delta past the end"});
  cases.push_back({"RLE data ending early", MakeBmp(RlePicture({4, 1, 0, 0, 4, 1})), "truncated RLE data"});
  BmpParts topDownRle = RlePicture({0, 1});
  topDownRle.height = -3;
  cases.push_back({"top-down RLE", MakeBmp(topDownRle), "top-down RLE"});

  BmpParts fields;
  fields.width = 1;
  fields.height = 1;
  fields.bitCount = 16;
  fields.compression = 3;
  fields.pixels = {0, 0, 0, 0};
  fields.masks = {0xF00F, 0x00F0, 0x0F00};
  cases.push_back({"mask not contiguous", MakeBmp(fields), "is not contiguous"});
  fields.masks = {0xF800, 0x0FE0, 0x001F};
  cases.push_back({"masks overlapping", MakeBmp(fields), "overlap"});
  fields.masks = {0x7C000, 0x03E0, 0x001F};
  cases.push_back({"mask outside a 16-bit pixel", MakeBmp(fields), "outside the pixel"});

  parts = SmallPalettePicture();
  parts.width = 0;
  cases.push_back({"width 0", MakeBmp(parts), "width 0"});
  parts = SmallPalettePicture();
  parts.height = 0;
  cases.push_back({"height 0", MakeBmp(parts), "height is 0"});
  parts = SmallPalettePicture();
  parts.bitCount = 7;
  cases.push_back({"bit count 7", MakeBmp(parts), "unsupported bit count 7"});
  parts = SmallPalettePicture();
  parts.compression = 4;
  parts.bitCount = 0;
  cases.push_back({"JPEG data", MakeBmp(parts), "unsupported compression 4 (JPEG)"});
  return cases;
}

TEST(BmpReader, RefusesBrokenFilesWithAOneLineReasonAndAnEmptyBitmap) {
  for (const RefusalCase& refusal : RefusalCases()) {
    SCOPED_TRACE(refusal.name);
    DecodedBitmap bitmap;
    bitmap.width = bitmap.height = 1;
    bitmap.pixels = {kOpaque};
    std::string reason;
    // An exactly sized copy, so that a sanitizer build catches any read past the end.
    const std::vector<std::uint8_t> file(refusal.file.begin(), refusal.file.end());
    EXPECT_FALSE(DecodeBmp(file, &bitmap, &reason));
    EXPECT_NE(reason.find(refusal.reason), std::string::npos) << reason;
    EXPECT_EQ(reason.find('\n'), std::string::npos);
    EXPECT_EQ(bitmap.width, 0u);
    EXPECT_EQ(bitmap.height, 0u);
    EXPECT_TRUE(bitmap.pixels.empty());
  }
}

struct DecodeCase {
  const char* name;
  std::vector<std::uint8_t> file;
  std::uint32_t width;
  std::uint32_t height;
  std::vector<std::uint32_t> pixels;  // top row first
};

std::vector<DecodeCase> DecodeCases() {
  std::vector<DecodeCase> cases;
  const std::vector<std::uint32_t> picture = {kOpaque | kRed, kOpaque | kGreen, kOpaque | kBlue,
                                              kOpaque | kRed};
  cases.push_back({"bottom-up rows", MakeBmp(SmallPalettePicture()), 2, 2, picture});

  BmpParts parts = SmallPalettePicture();
  parts.height = -2;
  parts.pixels = {0, 1, 0, 0, 2, 0, 0, 0};
  cases.push_back({"top-down rows", MakeBmp(parts), 2, 2, picture});

  // Writers that leave out the padding of the last row still stored every pixel.
  std::vector<std::uint8_t> unpadded = MakeBmp(SmallPalettePicture());
  unpadded.resize(unpadded.size() - 2);
  cases.push_back({"last row without its padding", unpadded, 2, 2, picture});

  // An offset that points into the headers is ignored: the pixels follow the palette.
  parts = SmallPalettePicture();
  parts.offBits = 20;
  cases.push_back({"pixel offset inside the headers", MakeBmp(parts), 2, 2, picture});

  // A palette of two colours, and indices 2 and 255 past its end: they read as opaque black.
  parts = SmallPalettePicture();
  parts.palette = {kRed, kGreen};
  parts.pixels = {2, 255, 0, 0, 0, 1, 0, 0};
  cases.push_back({"indices past a short palette",
                   MakeBmp(parts),
                   2,
                   2,
                   {kOpaque | kRed, kOpaque | kGreen, kOpaque, kOpaque}});

  // RLE8, bottom row first: a run of 2 reds, end of line; a delta of (1, 1) over the middle row
  // to x = 1 of the top row, an absolute run of 3 (blue red blue), end of bitmap. Skipped pixels
  // are palette entry 0's colour (green) with alpha 0.
  cases.push_back({"RLE8 with end of line, delta and absolute run",
                   MakeBmp(RlePicture({2, 1, 0, 0, 0, 2, 1, 1, 0, 3, 2, 1, 2, 0, 0, 1})),
                   4,
                   3,
                   {kGreen, kOpaque | kBlue, kOpaque | kRed, kOpaque | kBlue,  //
                    kGreen, kGreen, kGreen, kGreen,                            //
                    kOpaque | kRed, kOpaque | kRed, kGreen, kGreen}});

  // An end of line after the last row completes the bitmap without an end-of-bitmap escape.
  cases.push_back({"RLE8 ending with the last row's end of line",
                   MakeBmp(RlePicture({4, 1, 0, 0, 0, 0, 4, 2, 0, 0})),
                   4,
                   3,
                   {kOpaque | kBlue, kOpaque | kBlue, kOpaque | kBlue, kOpaque | kBlue,  //
                    kGreen, kGreen, kGreen, kGreen,                                      //
                    kOpaque | kRed, kOpaque | kRed, kOpaque | kRed, kOpaque | kRed}});

  // 32-bit bit fields of 10 bits per colour and 2 of alpha, widened with rounding.
  BmpParts wide;
  wide.width = 1;
  wide.height = 1;
  wide.bitCount = 32;
  wide.compression = 3;
  wide.masks = {0x3FF00000, 0x000FFC00, 0x000003FF};
  const std::uint32_t value = 0x3FFu << 20 | 0x200u << 10 | 0x001u;
  wide.pixels = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                 static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
  cases.push_back({"32-bit 10-10-10 bit fields", MakeBmp(wide), 1, 1, {kOpaque | 0xFF8000}});
  return cases;
}

TEST(BmpReader, DecodesHandMadeFiles) {
  for (const DecodeCase& decode : DecodeCases()) {
    SCOPED_TRACE(decode.name);
    DecodedBitmap bitmap;
    std::string reason;
    const std::vector<std::uint8_t> file(decode.file.begin(), decode.file.end());
    ASSERT_TRUE(DecodeBmp(file, &bitmap, &reason)) << reason;
    EXPECT_EQ(bitmap.width, decode.width);
    EXPECT_EQ(bitmap.height, decode.height);
    EXPECT_EQ(bitmap.pixels, decode.pixels);
  }
}

// The largest picture the reader makes, 2^24 pixels, is still decoded; one row more is refused.
TEST(BmpReader, DecodesUpToTheSizeCapAndNoFurther) {
  BmpParts atCap = RlePicture({0, 1});
  atCap.width = 16384;
  atCap.height = 1024;
  atCap.pixels.resize(std::size_t{1} << 15);
  DecodedBitmap bitmap;
  std::string reason;
  ASSERT_TRUE(DecodeBmp(MakeBmp(atCap), &bitmap, &reason)) << reason;
  EXPECT_EQ(bitmap.pixels.size(), std::size_t{1} << 24);
  EXPECT_EQ(bitmap.pixels.front(), kGreen);  // skipped: palette entry 0, transparent

  BmpParts overCap = atCap;
  overCap.height = 1025;
  overCap.pixels.resize(std::size_t{1} << 16);  // data enough for the size: only the cap refuses it
  EXPECT_FALSE(DecodeBmp(MakeBmp(overCap), &bitmap, &reason));
  EXPECT_NE(reason.find("larger than this reader accepts"), std::string::npos) << reason;
}

}  // namespace
}  // namespace platform
