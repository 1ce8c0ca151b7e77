// The PNG writer: a PNG reader sees exactly the colours that the project's BMP reader sees in the
// BMP writer's file of the same pixels, at every depth; what it refuses leaves no file behind.

#include "files/png_writer.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "files/bmp_writer.h"
#include "platform/bmp/bmp_reader.h"
#include "platform/pixels/display_palette.h"
#include "png_pixels.h"
#include "scratch_directory.h"

namespace {

namespace fs = std::filesystem;

class PngWriterTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(scratch_.Path().empty()) << "no scratch directory"; }

  std::string PathOf(const std::string& name) const { return scratch_.PathOf(name); }
  std::vector<std::string> Entries() const { return scratch_.Entries(); }

  test_common::ScratchDirectory scratch_{"png_writer_test"};
};

struct PictureCase {
  std::uint32_t bitsPerPixel;
  std::uint32_t width;
  std::uint32_t height;
  std::uint32_t slack;  // bytes of junk after each row that must not reach the file
};

void PrintTo(const PictureCase& c, std::ostream* out) {
  *out << c.width << "x" << c.height << "x" << c.bitsPerPixel << "+" << c.slack;
}

class PngWriterDepths : public PngWriterTest, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(PngWriterDepths, ShowsTheColoursOfTheBmp) {
  const PictureCase c = GetParam();
  const std::uint32_t pitch = c.width * (c.bitsPerPixel / 8) + c.slack;
  // Byte i of the picture is i's low and high bytes mixed, so a 256 x 256 picture of 16 bits
  // holds every 5-6-5 value once.
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(pitch) * c.height);
  for (std::uint32_t y = 0; y < c.height; ++y) {
    for (std::uint32_t i = 0; i < pitch; ++i) {
      pixels[y * pitch + i] = static_cast<std::uint8_t>(i % 2 == 0 ? i / 2 + y * 3 : y);
    }
  }
  const auto* palette = platform::DisplayPalette().data();
  const std::string png = PathOf("picture.png");
  const std::string bmp = PathOf("picture.bmp");
  std::string error;
  ASSERT_TRUE(
      files::WritePng(png.c_str(), c.width, c.height, c.bitsPerPixel, pixels.data(), pitch, palette, &error))
      << error;
  ASSERT_TRUE(
      files::WriteBmp(bmp.c_str(), c.width, c.height, c.bitsPerPixel, pixels.data(), pitch, palette, &error))
      << error;

  std::ifstream file(bmp, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file),
                                        std::istreambuf_iterator<char>()};
  platform::DecodedBitmap expected;
  std::string reason;
  ASSERT_TRUE(platform::DecodeBmp(bytes, &expected, &reason)) << reason;
  tools_testing::PngPixels picture;
  ASSERT_TRUE(tools_testing::ReadPngPixels(png, &picture, &reason)) << reason;
  EXPECT_EQ(picture.width, c.width);
  EXPECT_EQ(picture.height, c.height);
  ASSERT_EQ(picture.pixels.size(), expected.pixels.size());
  for (std::size_t i = 0; i < expected.pixels.size(); ++i) {
    ASSERT_EQ(picture.pixels[i], expected.pixels[i]) << "pixel " << i % c.width << ", " << i / c.width;
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, PngWriterDepths,
                         ::testing::Values(PictureCase{8, 256, 3, 0}, PictureCase{8, 5, 2, 3},
                                           PictureCase{16, 256, 256, 0}, PictureCase{16, 3, 2, 5},
                                           PictureCase{24, 7, 5, 1}, PictureCase{32, 3, 3, 4}));

// Every refusal reports a reason naming the file, writes nothing and leaves no temporary file.
TEST_F(PngWriterTest, RefusalsLeaveNoFile) {
  const std::vector<std::uint8_t> pixels(64, 7);
  const auto* palette = platform::DisplayPalette().data();
  struct Case {
    const char* what;
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t depth;
    std::uint32_t pitch;
    const platform::PaletteEntry* palette;
  };
  const Case cases[] = {
      {"zero width", 0, 4, 32, 16, nullptr},
      {"zero height", 4, 0, 32, 16, nullptr},
      {"wider than a PNG file can say", 0x80000000u, 1, 8, 0xFFFFFFFFu, palette},
      {"unsupported depth", 4, 4, 4, 16, palette},
      {"pitch shorter than a row", 4, 4, 32, 15, nullptr},
      {"8 bits without a palette", 4, 4, 8, 16, nullptr},
  };
  const std::string path = PathOf("refused.png");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_FALSE(
        files::WritePng(path.c_str(), c.width, c.height, c.depth, pixels.data(), c.pitch, c.palette, &error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_TRUE(Entries().empty());
  }
}

}  // namespace
