/*
 * Checks the 256-colour display palette, the search for its nearest entry, and the storing and
 * loading of pixels at 8, 16, 24 and 32 bits. The palette tests compare indices found by exact
 * search with those found by nearest match. The pixel tests go both ways: colours to bytes and
 * back, and every 16-bit pixel to a colour and back. The two parts meet at 8 bits, where a stored
 * pixel is a palette index.
 */
#include "platform/pixels/display_palette.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "platform/pixels/pixel_format.h"

namespace {

using platform::DisplayPalette;
using platform::NearestPaletteIndex;

// Returns palette.size(), 256, when no entry matches, so a result must be below 256 before it is
// used as an index.
std::size_t IndexOf(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  const auto& palette = DisplayPalette();
  for (std::size_t index = 0; index < palette.size(); ++index)
    if (palette[index].red == red && palette[index].green == green && palette[index].blue == blue)
      return index;
  return palette.size();
}

TEST(DisplayPaletteTest, HasDistinctColoursWithTheFixedEntries) {
  const auto& palette = DisplayPalette();
  // The set drops duplicates, so a size of 256 proves that no two entries share a colour.
  std::set<std::tuple<int, int, int>> colours;
  for (const platform::PaletteEntry& entry : palette) colours.insert({entry.red, entry.green, entry.blue});
  EXPECT_EQ(colours.size(), 256u);
  auto rgb = [&](std::size_t index) {
    return std::tuple<int, int, int>{palette[index].red, palette[index].green, palette[index].blue};
  };
  EXPECT_EQ(rgb(0), (std::tuple<int, int, int>{0, 0, 0}));
  EXPECT_EQ(rgb(7), (std::tuple<int, int, int>{192, 192, 192}));
  EXPECT_EQ(rgb(8), (std::tuple<int, int, int>{128, 128, 128}));
  EXPECT_EQ(rgb(255), (std::tuple<int, int, int>{255, 255, 255}));
}

TEST(DisplayPaletteTest, ExactColoursKeepTheirIndex) {
  const auto& palette = DisplayPalette();
  // This can hold for every index only because the colours are distinct; of two equal entries, the
  // higher would come back as the lower.
  for (std::size_t index = 0; index < palette.size(); ++index)
    ASSERT_EQ(NearestPaletteIndex(palette[index].red, palette[index].green, palette[index].blue), index);
}

TEST(DisplayPaletteTest, TiesGoToTheLowestIndex) {
  // (5, 5, 5) lies as far from black as from the grey (10, 10, 10); (15, 15, 15) between the greys
  // 10 and 20.
  ASSERT_LT(IndexOf(10, 10, 10), 256u);
  // The expectation for (15, 15, 15) rests on this order: a tie picks the lower index, which has
  // to be the grey 10.
  ASSERT_LT(IndexOf(10, 10, 10), IndexOf(20, 20, 20));
  EXPECT_EQ(NearestPaletteIndex(5, 5, 5), 0);
  EXPECT_EQ(NearestPaletteIndex(15, 15, 15), IndexOf(10, 10, 10));
  EXPECT_EQ(NearestPaletteIndex(1, 2, 3), 0);
  EXPECT_EQ(NearestPaletteIndex(253, 254, 255), 255);
}

TEST(PixelFormatTest, StoresAndLoadsEachDepth) {
  struct Case {
    std::uint32_t bits;
    std::uint32_t rgb;
    // The bytes as they lie in memory, low byte first: at 16 bits 0xFF8010 packs to 0xFC02 and is
    // stored as 02 FC.
    std::vector<std::uint8_t> bytes;
    // Differs from rgb where the depth cannot hold the colour: green 0x80 becomes 32 of 63 and
    // loads as 130, 0x82.
    std::uint32_t loaded;
  };
  const Case cases[] = {
      {8, 0xC0C0C0, {7}, 0xC0C0C0},
      {8, 0x000000, {0}, 0x000000},
      {16, 0xFF8010, {0x02, 0xFC}, 0xFF8210},
      {16, 0xFFFFFF, {0xFF, 0xFF}, 0xFFFFFF},
      // Channels of 3 (of 31) and 7 (of 63) come back as their nearest 8-bit levels, 25 and 28.
      {16, 0x181C18, {0xE3, 0x18}, 0x191C19},
      {24, 0x123456, {0x56, 0x34, 0x12}, 0x123456},
      {32, 0x123456, {0x56, 0x34, 0x12, 0x00}, 0x123456},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.bits);
    // The filler exposes a byte that StorePixel fails to write, such as the fourth byte at 32
    // bits, which must become 0.
    std::uint8_t pixel[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    platform::StorePixel(pixel, test.bits, test.rgb);
    EXPECT_EQ(std::vector<std::uint8_t>(pixel, pixel + platform::BytesPerPixel(test.bits)), test.bytes);
    EXPECT_EQ(platform::LoadPixel(pixel, test.bits), test.loaded);
  }
  EXPECT_FALSE(platform::IsSupportedDepth(15));
  EXPECT_EQ(platform::BytesPerPixel(24), 3u);
}

// Every 16-bit pixel's colour narrows back to the same pixel, so that a window surface of 16 bits
// shows exactly the pixel that was drawn.
TEST(PixelFormatTest, Every16BitPixelNarrowsBackToItself) {
  // The counter is wider than 16 bits because a 16-bit one would wrap after 0xFFFF and the loop
  // would never end.
  for (std::uint32_t value = 0; value <= 0xFFFF; ++value) {
    const std::uint8_t pixel[2] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
    std::uint8_t stored[2] = {};
    // Loading has to round to a level that narrows to the same channel: 3 of 31 loads as 25, and
    // 25 >> 3 is 3 again; 7 of 63 loads as 28, and 28 >> 2 is 7.
    platform::StorePixel(stored, 16, platform::LoadPixel(pixel, 16));
    ASSERT_EQ(stored[0] | (std::uint32_t{stored[1]} << 8), value);
  }
}

}  // namespace
