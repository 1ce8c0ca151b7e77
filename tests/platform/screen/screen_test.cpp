// The screen as a window shows it: which runs a present converts, when a frame's own marks stand
// in for the comparison, the bounds and rectangles of the changes, and the palette lookup.
#include "platform/screen/screen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kWidth = 64;
constexpr std::uint32_t kHeight = 8;

// The runs that a present asked to be converted, as "row:first-end" joined by spaces.
std::string Present(platform::Screen* screen, const platform::Frame& frame, bool* changesOnly) {
  std::string shown;
  const platform::Screen::Cells cells{4, 2};
  *changesOnly = screen->Present(
      frame, frame.width, frame.height, &cells,
      [&shown](std::uint32_t row, const std::uint8_t*, std::uint32_t first, std::uint32_t end) {
        if (!shown.empty()) shown += ' ';
        shown.append(std::to_string(row)).append(":").append(std::to_string(first));
        shown.append("-").append(std::to_string(end));
      });
  return shown;
}

platform::Frame FrameOf(const std::vector<std::uint8_t>& pixels, std::uint64_t number,
                        const platform::FrameChanges* changes = nullptr) {
  return {pixels.data(), kWidth, kWidth, kHeight, 8, number, changes};
}

TEST(ScreenTest, ConvertsWhatChangedAndTrustsMarksOnlyFromTheFrameShown) {
  platform::Screen screen;
  std::vector<std::uint8_t> pixels(kWidth * kHeight, 1);
  bool changesOnly = true;
  // The first frame is shown whole.
  std::string whole;
  for (std::uint32_t row = 0; row < kHeight; ++row) {
    if (row > 0) whole += ' ';
    whole.append(std::to_string(row)).append(":0-64");
  }
  EXPECT_EQ(Present(&screen, FrameOf(pixels, 1), &changesOnly), whole);
  EXPECT_FALSE(changesOnly);

  // One changed pixel: one run, found by comparison, its bounds and its cell's rectangle.
  pixels[3 * kWidth + 20] = 9;
  EXPECT_EQ(Present(&screen, FrameOf(pixels, 2), &changesOnly), "3:16-32");
  EXPECT_TRUE(changesOnly);
  const platform::PixelRect bounds = screen.Bounds();
  EXPECT_EQ((std::vector<std::uint32_t>{bounds.x, bounds.y, bounds.width, bounds.height}),
            (std::vector<std::uint32_t>{16, 3, 16, 1}));
  ASSERT_EQ(screen.Rects().size(), 1u);
  EXPECT_EQ(screen.Rects()[0].x, 16u);
  EXPECT_EQ(screen.Rects()[0].y, 0u);
  const auto windowRects = screen.WindowRects(2, 2 * kWidth, 2 * kHeight);
  ASSERT_EQ(windowRects.size(), 1u);
  EXPECT_EQ(windowRects[0].x, 32u);
  EXPECT_EQ(windowRects[0].width, 32u);
  EXPECT_EQ(windowRects[0].height, 8u);

  // Marks from the frame shown are taken as they are, with no comparison: the piece marked is
  // shown though its bytes are the same.
  std::vector<std::uint64_t> words(kHeight, 0);
  words[5] = 1;  // row 5, the first piece
  const platform::FrameChanges fromShown{2, words.data(), 1};
  EXPECT_EQ(Present(&screen, FrameOf(pixels, 3, &fromShown), &changesOnly), "5:0-16");
  // Marks from another frame are not, and neither are marks after the picture was forgotten.
  const platform::FrameChanges fromOther{2, words.data(), 1};
  EXPECT_EQ(Present(&screen, FrameOf(pixels, 4, &fromOther), &changesOnly), whole);
  screen.Forget();
  const platform::FrameChanges fromLast{4, words.data(), 1};
  EXPECT_EQ(Present(&screen, FrameOf(pixels, 5, &fromLast), &changesOnly), whole);
  EXPECT_FALSE(changesOnly);
  // Nothing changed: no run, empty bounds.
  EXPECT_EQ(Present(&screen, FrameOf(pixels, 6), &changesOnly), "");
  EXPECT_TRUE(changesOnly);
  EXPECT_EQ(screen.Bounds().width, 0u);
  EXPECT_TRUE(screen.Rects().empty());
}

TEST(ScreenTest, WorksOutThePaletteLookupOncePerFormat) {
  platform::Screen screen;
  int made = 0;
  const auto map = [&made](std::uint32_t rgb) {
    ++made;
    return rgb | 0xFF000000u;
  };
  const std::uint32_t* lookup = screen.PaletteLookup(7, map);
  EXPECT_EQ(made, 256);
  EXPECT_EQ(lookup[0] >> 24, 0xFFu);
  screen.PaletteLookup(7, map);
  EXPECT_EQ(made, 256);
  screen.PaletteLookup(8, map);
  EXPECT_EQ(made, 512);
  screen.ForgetPaletteLookup();
  screen.PaletteLookup(8, map);
  EXPECT_EQ(made, 768);
}

}  // namespace
