// The BMP writer: what it writes reads back byte for byte, through a strict reading of the format
// here and through the system's own decoder; what it refuses leaves no file behind.

#include "files/bmp_writer.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/bmp/bmp_reader.h"
#include "platform/pixels/display_palette.h"
#include "scratch_directory.h"

namespace {

namespace fs = std::filesystem;

// A fresh directory of its own for each test, removed afterwards.
class BmpWriterTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so no test writes to a path built on an
  // empty directory name.
  void SetUp() override { ASSERT_FALSE(scratch_.Path().empty()) << "no scratch directory"; }

  std::string PathOf(const std::string& name) const { return scratch_.PathOf(name); }
  std::vector<std::string> Entries() const { return scratch_.Entries(); }

  test_common::ScratchDirectory scratch_{"bmp_writer_test"};
};

// A file that cannot be opened reads as empty, so a missing file shows up in the callers'
// comparisons of size or content.
std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Little-endian: the bytes 00 F8 read as 0xF800. The index is not checked, so the caller must know
// that both bytes lie inside the file.
std::uint32_t U16(const std::vector<std::uint8_t>& b, std::size_t at) { return b[at] | (b[at + 1] << 8); }
std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return U16(b, at) | (U16(b, at + 2) << 16);
}

// A picture of the given size and depth, every byte different from its neighbours, with `slack`
// bytes of junk after each row that must not reach the file.
struct Picture {
  std::uint32_t width;
  std::uint32_t height;
  std::uint32_t bitsPerPixel;
  // Bytes from the start of one row to the start of the next, slack included.
  std::uint32_t pitch;
  std::vector<std::uint8_t> bytes;
};

Picture MakePicture(std::uint32_t width, std::uint32_t height, std::uint32_t bitsPerPixel,
                    std::uint32_t slack) {
  // Width 3 at 16 bits with 5 bytes of slack gives a pitch of 3 * 2 + 5 = 11.
  Picture picture{width, height, bitsPerPixel, width * (bitsPerPixel / 8) + slack, {}};
  picture.bytes.resize(static_cast<std::size_t>(picture.pitch) * height);
  // The values run 11, 48, 85 and so on, modulo 256. As 37 is odd, they repeat only after 256
  // bytes, so a row that is shifted or taken from the wrong place does not match by chance in
  // pictures this small.
  for (std::size_t i = 0; i < picture.bytes.size(); ++i)
    picture.bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
  return picture;
}

// The field order is that of the brace lists below: {16, 3, 2, 5} is a 3 x 2 picture at 16 bits
// with 5 bytes of slack per row.
struct DepthCase {
  std::uint32_t bitsPerPixel;
  std::uint32_t width;
  std::uint32_t height;
  std::uint32_t slack;
};

class BmpWriterRoundTrip : public BmpWriterTest, public ::testing::WithParamInterface<DepthCase> {};

// Reads the file the strict way: header fields, bit-field masks, palette, rows bottom-up with
// zero padding to 4 bytes.
TEST_P(BmpWriterRoundTrip, StoresRowsBottomUpWithZeroPadding) {
  const DepthCase c = GetParam();
  const Picture picture = MakePicture(c.width, c.height, c.bitsPerPixel, c.slack);
  const auto& palette = platform::DisplayPalette();
  const std::string path = PathOf("picture.bmp");
  std::string error;
  ASSERT_TRUE(files::WriteBmp(path.c_str(), c.width, c.height, c.bitsPerPixel, picture.bytes.data(),
                              picture.pitch, palette.data(), &error))
      << error;

  const std::vector<std::uint8_t> file = ReadFile(path);
  // The 14-byte file header and the 40-byte info header make 54. This has to stop the test on
  // failure, because the reads that follow index straight into the vector.
  ASSERT_GE(file.size(), 54u);
  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(file[1], 'M');
  EXPECT_EQ(U32(file, 2), file.size());
  EXPECT_EQ(U32(file, 14), 40u);
  EXPECT_EQ(U32(file, 18), c.width);
  EXPECT_EQ(U32(file, 22), c.height);  // positive: bottom-up
  EXPECT_EQ(U16(file, 26), 1u);
  EXPECT_EQ(U16(file, 28), c.bitsPerPixel);
  // Where the pixel data must begin: 54 at 24 and 32 bits, 66 after the three masks at 16 bits,
  // and 1078 after the 256 palette entries at 8 bits.
  std::size_t tableEnd = 54;
  if (c.bitsPerPixel == 16) {
    EXPECT_EQ(U32(file, 30), 3u);  // bit fields
    EXPECT_EQ(U32(file, 54), 0xF800u);
    EXPECT_EQ(U32(file, 58), 0x07E0u);
    EXPECT_EQ(U32(file, 62), 0x001Fu);
    tableEnd += 12;
  } else {
    EXPECT_EQ(U32(file, 30), 0u);
  }
  if (c.bitsPerPixel == 8) {
    EXPECT_EQ(U32(file, 46), 256u);
    // Four bytes an entry, blue first and a zero last: entry 2 takes bytes 62 to 65.
    for (std::size_t i = 0; i < 256; ++i) {
      EXPECT_EQ(file[54 + 4 * i], palette[i].blue);
      EXPECT_EQ(file[55 + 4 * i], palette[i].green);
      EXPECT_EQ(file[56 + 4 * i], palette[i].red);
      EXPECT_EQ(file[57 + 4 * i], 0);
    }
    tableEnd += 1024;
  }
  const std::size_t offset = U32(file, 10);
  EXPECT_EQ(offset, tableEnd);
  const std::size_t rowBytes = c.width * (c.bitsPerPixel / 8);
  // Rounds up to a multiple of 4: three pixels at 16 bits make 6 bytes stored as 8, and five at 24
  // bits make 15 stored as 16.
  const std::size_t stored = (rowBytes + 3) / 4 * 4;
  ASSERT_EQ(file.size(), offset + stored * c.height);
  EXPECT_EQ(U32(file, 34), stored * c.height);
  for (std::uint32_t y = 0; y < c.height; ++y) {
    // The picture's first row is the file's last: with a height of 3, row 0 lies two stored rows
    // past the offset.
    const std::size_t fileRow = offset + (c.height - 1 - y) * stored;
    for (std::size_t i = 0; i < rowBytes; ++i) {
      // The source advances by its pitch and the file by its stored row length, so slack copied
      // into the file would show up here. The assertion ends the test at the first wrong byte
      // instead of reporting every one after it.
      ASSERT_EQ(file[fileRow + i], picture.bytes[y * picture.pitch + i]) << "row " << y << " byte " << i;
    }
    for (std::size_t i = rowBytes; i < stored; ++i) ASSERT_EQ(file[fileRow + i], 0) << "padding of row " << y;
  }
}

// Odd widths give every amount of row padding in every depth.
INSTANTIATE_TEST_SUITE_P(Depths, BmpWriterRoundTrip,
                         ::testing::Values(DepthCase{8, 1, 3, 0}, DepthCase{8, 5, 2, 3},
                                           DepthCase{8, 7, 4, 0}, DepthCase{16, 1, 3, 0},
                                           DepthCase{16, 3, 2, 5}, DepthCase{24, 1, 2, 0},
                                           DepthCase{24, 3, 3, 1}, DepthCase{24, 5, 2, 0},
                                           DepthCase{32, 3, 3, 4}, DepthCase{8, 4, 1, 0}));

// The system's own decoder sees the same colours that the pixels stood for.
TEST_F(BmpWriterTest, DecoderReadsTheColoursBackAtEveryDepth) {
  constexpr std::uint32_t kWidth = 3;
  constexpr std::uint32_t kHeight = 2;
  // Top row: red, green, blue; bottom row: white, black, yellow. Every channel is 0 or full, so
  // the 5-6-5 form holds them exactly.
  const std::uint32_t colours[kHeight][kWidth] = {{0xFF0000, 0x00FF00, 0x0000FF},
                                                  {0xFFFFFF, 0x000000, 0xFFFF00}};
  for (const std::uint32_t depth : {8u, 16u, 24u, 32u}) {
    SCOPED_TRACE(depth);
    const std::uint32_t bytesPerPixel = depth / 8;
    std::vector<std::uint8_t> pixels(kWidth * kHeight * bytesPerPixel);
    for (std::uint32_t y = 0; y < kHeight; ++y) {
      for (std::uint32_t x = 0; x < kWidth; ++x) {
        const std::uint32_t rgb = colours[y][x];
        const std::uint8_t r = rgb >> 16, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
        std::uint8_t* pixel = &pixels[(y * kWidth + x) * bytesPerPixel];
        if (depth == 8) {
          // The exact comparison below holds only if the palette contains these six colours
          // themselves, not just near matches.
          pixel[0] = platform::NearestPaletteIndex(r, g, b);
        } else if (depth == 16) {
          // Yellow becomes 0xF800 | 0x07E0 = 0xFFE0, stored low byte first as E0 FF.
          const std::uint32_t value = ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
          pixel[0] = value & 0xFF;
          pixel[1] = value >> 8;
        } else {
          pixel[0] = b;
          pixel[1] = g;
          pixel[2] = r;
          if (depth == 32) pixel[3] = 0;
        }
      }
    }
    // The name is the same at every depth, so each later pass also writes over the file of the
    // pass before.
    const std::string path = PathOf("colours.bmp");
    std::string error;
    ASSERT_TRUE(files::WriteBmp(path.c_str(), kWidth, kHeight, depth, pixels.data(), kWidth * bytesPerPixel,
                                platform::DisplayPalette().data(), &error))
        << error;
    const std::vector<std::uint8_t> file = ReadFile(path);
    platform::DecodedBitmap bitmap;
    std::string reason;
    ASSERT_TRUE(platform::DecodeBmp(file, &bitmap, &reason)) << reason;
    ASSERT_EQ(bitmap.width, kWidth);
    ASSERT_EQ(bitmap.height, kHeight);
    for (std::uint32_t y = 0; y < kHeight; ++y) {
      for (std::uint32_t x = 0; x < kWidth; ++x) {
        // The decoder is expected to give rows top-down and opaque pixels, even at 32 bits, where
        // the fourth byte was written as 0.
        EXPECT_EQ(bitmap.pixels[y * kWidth + x], 0xFF000000u | colours[y][x]) << x << ", " << y;
      }
    }
  }
}

TEST_F(BmpWriterTest, ReplacesAnExistingFileWhole) {
  const std::string path = PathOf("picture.bmp");
  const Picture large = MakePicture(9, 9, 32, 0);
  const Picture small = MakePicture(1, 1, 24, 0);
  // These depths need no palette, and a null error pointer is passed because the reason is not
  // wanted.
  ASSERT_TRUE(files::WriteBmp(path.c_str(), 9, 9, 32, large.bytes.data(), large.pitch, nullptr, nullptr));
  ASSERT_TRUE(files::WriteBmp(path.c_str(), 1, 1, 24, small.bytes.data(), small.pitch, nullptr, nullptr));
  // One 3-byte pixel is padded to 4 bytes. Anything left of the larger picture, which took 54 + 9
  // * 9 * 4 = 378 bytes, would make the file longer.
  EXPECT_EQ(ReadFile(path).size(), 54u + 4u);
  EXPECT_EQ(Entries(), std::vector<std::string>{"picture.bmp"});
}

// Every refusal reports a reason naming the file, writes nothing, leaves no temporary file and
// leaves an older file of the same name as it was.
TEST_F(BmpWriterTest, RefusalsLeaveNoFileAndKeepTheOldOne) {
  const Picture picture = MakePicture(4, 4, 32, 0);
  const auto* palette = platform::DisplayPalette().data();
  struct Case {
    const char* what;
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t depth;
    std::uint32_t pitch;
    const platform::PaletteEntry* palette;
  };
  // A row is meant to break one rule while its other values stay acceptable: a pitch of 15 is one
  // byte short of 4 * 4. In the last row the width fits the signed field, but two rows padded to
  // 0x80000000 bytes come to 2^32, more than the 32-bit size field can hold. The pixel buffer has
  // only 64 bytes, so the huge sizes must be refused before any pixel is read.
  const Case cases[] = {
      {"zero width", 0, 4, 32, 16, nullptr},
      {"zero height", 4, 0, 32, 16, nullptr},
      {"width beyond the signed header field", 0x80000000u, 1, 8, 0xFFFFFFFFu, palette},
      {"unsupported depth", 4, 4, 4, 16, palette},
      {"pitch shorter than a row", 4, 4, 32, 15, nullptr},
      {"8 bits without a palette", 4, 4, 8, 16, nullptr},
      {"larger than a BMP file can say", 0x7FFFFFFFu, 2, 8, 0xFFFFFFFFu, palette},
  };
  const std::string path = PathOf("kept.bmp");
  // A valid file has to be in place first, so that each refusal has something it could damage.
  ASSERT_TRUE(files::WriteBmp(path.c_str(), 4, 4, 32, picture.bytes.data(), picture.pitch, nullptr, nullptr));
  const std::vector<std::uint8_t> before = ReadFile(path);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Declared inside the loop, so a message from an earlier case cannot satisfy the check for
    // this one.
    std::string error;
    EXPECT_FALSE(files::WriteBmp(path.c_str(), c.width, c.height, c.depth, picture.bytes.data(), c.pitch,
                                 c.palette, &error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_EQ(ReadFile(path), before);
    // The whole directory is compared, so a leftover temporary file under any name fails the case.
    EXPECT_EQ(Entries(), std::vector<std::string>{"kept.bmp"});
  }
}

}  // namespace
