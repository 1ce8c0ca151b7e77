#include "backdrop/text_console.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "display/bitmap_font.h"
#include "display_test_support.h"

namespace {

using display_test::FillSurface;
using display_test::FontDisplayTest;
using display_test::PixelAt;

// Every pixel of the test font is non-zero, so that an opaque copy of a glyph is recognisable.
constexpr auto GlyphPixel = display_test::GlyphCellPixel;

class TextConsoleTest : public FontDisplayTest {
 protected:
  TextConsoleTest() : FontDisplayTest(GlyphPixel) {}
  void SetUp() override {
    FontDisplayTest::SetUp();
    SetView(640, 480, 0, 0);
  }

  std::unique_ptr<TextConsole> MakeConsole(std::int32_t x, std::int32_t y, DWORD width, DWORD height) {
    auto console = std::make_unique<TextConsole>(g_window, x, y, width, height);
    console->SetFont(font_.get());
    return console;
  }

  // True when the back buffer shows exactly the text at (x, y): each character's glyph cell, and
  // nothing in the 8 pixels right of it.
  ::testing::AssertionResult ShowsLine(DWORD x, DWORD y, const std::string& text) const {
    for (std::size_t n = 0; n < text.size(); ++n) {
      const std::uint32_t glyph = static_cast<unsigned char>(text[n]) - 32u;
      for (std::uint32_t j = 0; j < 8; ++j)
        for (std::uint32_t i = 0; i < 8; ++i) {
          const BYTE actual = PixelAt(Backbuffer(), x + 8 * static_cast<DWORD>(n) + i, y + j);
          if (actual != GlyphPixel(glyph, i, j))
            return ::testing::AssertionFailure() << "character " << n << " of \"" << text << "\" at (" << x
                                                 << ", " << y << ") differs at " << i << "," << j;
        }
    }
    return RowsUntouched(x + 8 * static_cast<DWORD>(text.size()), y, 8, 8);
  }

  ::testing::AssertionResult RowsUntouched(DWORD x, DWORD y, DWORD width, DWORD rows) const {
    for (DWORD j = 0; j < rows; ++j)
      for (DWORD i = 0; i < width; ++i)
        if (PixelAt(Backbuffer(), x + i, y + j) != kBackground)
          return ::testing::AssertionFailure() << "pixel (" << x + i << ", " << y + j << ") was drawn";
    return ::testing::AssertionSuccess();
  }
};

TEST_F(TextConsoleTest, EmptyConsoleDrawsNothing) {
  auto console = MakeConsole(0, 360, 480, 120);
  EXPECT_EQ(console->maxLines, 15u);
  EXPECT_EQ(console->newest, -1);
  console->Draw();
  EXPECT_TRUE(RowsUntouched(0, 360, 480, 120));
}

TEST_F(TextConsoleTest, FirstLineShowsAtTheBottom) {
  auto console = MakeConsole(0, 360, 480, 120);
  console->AddLine("Welcome to the Plinth/DX demo");
  console->Draw();
  EXPECT_EQ(console->lineWidths[0], 29u * 8);
  EXPECT_TRUE(ShowsLine(0, 472, "Welcome to the Plinth/DX demo"));
  EXPECT_TRUE(RowsUntouched(0, 360, 480, 112));
}

// After 16 lines in the 15-line console the first is gone: slot 0 holds the 16th line, and the
// 2nd line is the oldest shown, at the console's top.
TEST_F(TextConsoleTest, SixteenthLineReplacesTheFirst) {
  auto console = MakeConsole(0, 360, 480, 120);
  for (int n = 1; n <= 16; ++n) console->AddLine(("line " + std::to_string(n)).c_str());
  EXPECT_EQ(console->lineCount, 15u);
  EXPECT_EQ(console->newest, 0);
  console->Draw();
  for (int n = 2; n <= 16; ++n) {
    SCOPED_TRACE(n);
    EXPECT_TRUE(ShowsLine(0, static_cast<DWORD>(360 + 8 * (n - 2)), "line " + std::to_string(n)));
  }
}

// A shorter line in a slot shows only its own width: the longer line's leftover pixels stay in the
// canvas but are not copied. An empty line takes a row and shows nothing.
TEST_F(TextConsoleTest, ShorterAndEmptyLinesShowOnlyTheirOwnWidth) {
  auto console = MakeConsole(10, 100, 80, 16);  // two lines
  console->AddLine("LONGLINE");
  console->AddLine("two");
  console->AddLine("ab");  // takes the slot of "LONGLINE"
  console->Draw();
  EXPECT_TRUE(ShowsLine(10, 108, "ab"));
  EXPECT_TRUE(RowsUntouched(26, 108, 64, 8));
  EXPECT_TRUE(ShowsLine(10, 100, "two"));

  FillSurface(Backbuffer(), kBackground);
  console->AddLine("");
  console->Draw();
  EXPECT_TRUE(RowsUntouched(10, 108, 80, 8));
  EXPECT_TRUE(ShowsLine(10, 100, "ab"));
}

// A height that is not a multiple of 8 keeps the rows above the top band untouched: 20 gives two
// lines at y + 12 and y + 4.
TEST_F(TextConsoleTest, HeightNotAMultipleOfEight) {
  auto console = MakeConsole(0, 50, 160, 20);
  EXPECT_EQ(console->maxLines, 2u);
  console->AddLine("old");
  console->AddLine("new");
  console->AddLine("newer");
  console->Draw();
  EXPECT_TRUE(ShowsLine(0, 62, "newer"));
  EXPECT_TRUE(ShowsLine(0, 54, "new"));
  EXPECT_TRUE(RowsUntouched(0, 50, 160, 4));
}

TEST_F(TextConsoleTest, ConsoleLowerThanOneLineNeverShows) {
  auto console = MakeConsole(0, 50, 160, 7);
  EXPECT_EQ(console->maxLines, 0u);
  for (int n = 0; n < 3; ++n) {
    console->AddLine("hidden");
    EXPECT_EQ(console->lineCount, 0u);
    EXPECT_EQ(console->newest, 0);
  }
  console->Draw();
  EXPECT_TRUE(RowsUntouched(0, 40, 160, 30));
}

// A console higher than 50 lines holds 50: the widths array has that many slots.
TEST_F(TextConsoleTest, VeryHighConsoleHoldsFiftyLines) {
  auto console = MakeConsole(0, 0, 64, 1000);
  EXPECT_EQ(console->maxLines, 50u);
  for (int n = 1; n <= 60; ++n) console->AddLine(std::to_string(n).c_str());
  EXPECT_EQ(console->lineCount, 50u);
  EXPECT_EQ(console->newest, 9);
  console->Draw();
  EXPECT_TRUE(ShowsLine(0, 992, "60"));
  EXPECT_TRUE(ShowsLine(0, 600, "11"));  // the oldest held, 50 rows up
  EXPECT_TRUE(RowsUntouched(0, 0, 64, 600));
}

// A line longer than the console shows the characters that fit instead of vanishing.
TEST_F(TextConsoleTest, OverlongLineShowsItsFirstCharacters) {
  auto console = MakeConsole(0, 0, 100, 8);  // room for 12 whole characters
  console->AddLine("ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(console->lineWidths[0], 96u);
  console->Draw();
  EXPECT_TRUE(ShowsLine(0, 0, "ABCDEFGHIJKL"));
}

}  // namespace
