// The player window's progress bar: each character of its text is the font's glyph of that
// character, the filled part follows the fraction, nothing is drawn past the bar's end, a font that
// cannot be read leaves the bar without text, and a column of the bar is a fraction of the run.

#include "programs/quorvane3/progress_bar.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/bmp/bmp_reader.h"

namespace {

std::vector<std::uint8_t> FontBytes() {
  std::ifstream file(QUORVANE_ASSETS_DIR "/font.bmp", std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The bar's pixel at (x, y) as 0xRRGGBB.
std::uint32_t Colour(const demo::ProgressBar& bar, std::uint32_t x, std::uint32_t y) {
  const std::uint8_t* pixel = bar.Pixels() + (std::size_t{y} * bar.Width() + x) * 4;
  return (std::uint32_t{pixel[2]} << 16) | (std::uint32_t{pixel[1]} << 8) | pixel[0];
}

TEST(ProgressBarTest, EachCharacterIsItsGlyphInTheFont) {
  const std::vector<std::uint8_t> bytes = FontBytes();
  platform::DecodedBitmap font;
  std::string reason;
  ASSERT_TRUE(platform::DecodeBmp(bytes, &font, &reason)) << reason;
  demo::ProgressBar bar;
  ASSERT_TRUE(bar.LoadFont(bytes, &reason)) << reason;
  const char text[] = "01:23.45 / 09:58.10 1/8x paused A~";
  bar.Draw(320, 0.25, text);
  const std::uint32_t band = Colour(bar, 319, demo::ProgressBar::kHeight - 1);
  int glyphPixels = 0;
  for (std::size_t index = 0; index < std::strlen(text); ++index) {
    const auto cell = static_cast<std::uint32_t>(static_cast<unsigned char>(text[index]) - 32);
    for (std::uint32_t y = 0; y < 8; ++y)
      for (std::uint32_t x = 0; x < 8; ++x) {
        const bool glyph =
            (font.pixels[(cell / 16 * 8 + y) * font.width + cell % 16 * 8 + x] & 0xFFFFFF) != 0;
        const bool drawn = Colour(bar, 4 + static_cast<std::uint32_t>(index) * 8 + x, 5 + y) != band;
        EXPECT_EQ(drawn, glyph) << "character " << index << " '" << text[index] << "', pixel (" << x << ", "
                                << y << ")";
        glyphPixels += glyph ? 1 : 0;
      }
  }
  EXPECT_GT(glyphPixels, 100);
}

TEST(ProgressBarTest, TheFilledPartFollowsTheFraction) {
  demo::ProgressBar reference;
  reference.Draw(1, 1, "");
  const std::uint32_t filled = Colour(reference, 0, 0);
  reference.Draw(1, 0, "");
  const std::uint32_t unfilled = Colour(reference, 0, 0);
  ASSERT_NE(filled, unfilled);
  struct Case {
    double fraction;
    std::uint32_t filled;  // of 100 columns
  };
  for (const Case& test :
       {Case{0, 0}, Case{0.5, 50}, Case{1, 100}, Case{-1, 0}, Case{2, 100}, Case{0.999, 99}}) {
    SCOPED_TRACE(test.fraction);
    demo::ProgressBar bar;
    bar.Draw(100, test.fraction, "");
    for (std::uint32_t y = 0; y < 3; ++y)
      for (std::uint32_t x = 0; x < 100; ++x)
        EXPECT_EQ(Colour(bar, x, y), x < test.filled ? filled : unfilled) << x << ", " << y;
  }
}

// A bar narrower than its text ends with the last whole glyph that fits, and a narrower bar drawn
// after a wider one is laid out at its own width.
TEST(ProgressBarTest, TheTextStopsAtTheBarsEnd) {
  const std::vector<std::uint8_t> bytes = FontBytes();
  std::string reason;
  demo::ProgressBar bar;
  ASSERT_TRUE(bar.LoadFont(bytes, &reason)) << reason;
  bar.Draw(300, 0, "########");
  bar.Draw(23, 0, "########");
  ASSERT_EQ(bar.Width(), 23u);
  const std::uint32_t band = Colour(bar, 22, demo::ProgressBar::kHeight - 1);
  for (std::uint32_t y = 5; y < 13; ++y)
    for (std::uint32_t x = 20; x < 23; ++x) EXPECT_EQ(Colour(bar, x, y), band) << x << ", " << y;
  bool drawn = false;
  for (std::uint32_t x = 12; x < 20; ++x) drawn = drawn || Colour(bar, x, 8) != band;
  EXPECT_TRUE(drawn) << "the second glyph is missing";
}

TEST(ProgressBarTest, AFontThatCannotBeReadLeavesTheBarWithoutText) {
  const std::vector<std::uint8_t> bytes = FontBytes();
  struct Case {
    const char* name;
    std::vector<std::uint8_t> file;
  };
  const Case cases[] = {
      {"empty", {}},
      {"cut short", std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 200)},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    demo::ProgressBar bar;
    std::string reason;
    EXPECT_FALSE(bar.LoadFont(test.file, &reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(reason.find('\n'), std::string::npos);
    bar.Draw(100, 0, "HELLO");
    const std::uint32_t band = Colour(bar, 0, demo::ProgressBar::kHeight - 1);
    for (std::uint32_t y = 3; y < demo::ProgressBar::kHeight; ++y)
      for (std::uint32_t x = 0; x < 100; ++x) EXPECT_EQ(Colour(bar, x, y), band) << x << ", " << y;
  }
}

TEST(ProgressBarTest, AColumnIsAFractionOfTheRun) {
  struct Case {
    std::int32_t x;
    std::uint32_t width;
    double fraction;
  };
  for (const Case& test : {Case{0, 101, 0}, Case{50, 101, 0.5}, Case{100, 101, 1}, Case{-7, 101, 0},
                           Case{400, 101, 1}, Case{3, 1, 0}, Case{3, 0, 0}}) {
    SCOPED_TRACE(std::to_string(test.x) + " of " + std::to_string(test.width));
    EXPECT_EQ(demo::ProgressBar::FractionAt(test.x, test.width), test.fraction);
  }
}

}  // namespace
