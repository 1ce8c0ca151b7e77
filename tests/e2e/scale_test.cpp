// The demo at --scale 2 in a window twice the back buffer's size: every pixel of the picture is a
// 2 x 2 block, the whole window is covered (before, columns past 1600 stayed black), and the
// picture itself, read at one pixel per block, is the demo's usual picture at 1600 x 1200.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "child_process.h"
#include "demo_window_fixture.h"
#include "glyph_masks.h"
#include "picture_measures.h"
#include "scene_expectations.h"

namespace e2e {
namespace {

constexpr int kScale = 2;
constexpr int kWindowWidth = 3200;
constexpr int kWindowHeight = 2400;

class ScaleTest : public DemoWindowFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(DemoWindowFixture::SetUp());
    std::string reason;
    ASSERT_TRUE(LoadGlyphMasks(QUORVANE_E2E_FONT, &glyphs_, &reason)) << reason;
  }

  GlyphMasks glyphs_;
};

// The top-left pixel of each block.
Screenshot OnePixelPerBlock(const Screenshot& shot) {
  Screenshot picture;
  picture.width = shot.width / kScale;
  picture.height = shot.height / kScale;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) picture.pixels.push_back(shot.At(x * kScale, y * kScale));
  return picture;
}

TEST_F(ScaleTest, EachPixelIsABlockAndTheWholeWindowIsDrawn) {
  ASSERT_NO_FATAL_FAILURE(StartDemo(kWindowWidth, kWindowHeight,
                                    {"--scale", std::to_string(kScale), "--size",
                                     std::to_string(kWindowWidth) + "x" + std::to_string(kWindowHeight)}));
  ASSERT_NO_FATAL_FAILURE(Xdotool({"windowmove", "--sync", std::to_string(window_), "0", "0"}));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));

  Screenshot shot;
  ASSERT_NO_FATAL_FAILURE(TakeShot("scaled", &shot));
  ASSERT_EQ(shot.width, kWindowWidth);
  ASSERT_EQ(shot.height, kWindowHeight);
  ASSERT_EQ(std::count(shot.pixels.begin(), shot.pixels.end(), Screenshot::kOffScreen), 0)
      << "part of the window lies off the screen";

  int unevenBlocks = 0;
  for (int y = 0; y < shot.height; y += kScale)
    for (int x = 0; x < shot.width; x += kScale)
      if (shot.At(x + 1, y) != shot.At(x, y) || shot.At(x, y + 1) != shot.At(x, y) ||
          shot.At(x + 1, y + 1) != shot.At(x, y))
        ++unevenBlocks;
  EXPECT_EQ(unevenBlocks, 0);

  // Stars (and tiles) past the back buffer's width and height in window pixels.
  int drawnBeyond = 0;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x)
      if ((x >= 1600 || y >= 1200) && shot.At(x, y) != 0) ++drawnBeyond;
  EXPECT_GE(drawnBeyond, 5 * kScale * kScale) << "the window is not drawn past 1600 x 1200";
  RecordProperty("pixels_drawn_beyond_1600x1200", drawnBeyond);

  // The picture: the head at its centre, the console and the overlay in their places.
  const Screenshot picture = OnePixelPerBlock(shot);
  EXPECT_EQ(picture.At(picture.width / 2, picture.height / 2), kWhite);
  EXPECT_GE(WhiteComponentAt(picture, picture.width / 2, picture.height / 2, 2).size(), 30u);
  EXPECT_EQ(CheckWelcomeLine(picture, glyphs_), "");
  const std::string frameTime = ReadFrameTime(picture, glyphs_);
  EXPECT_TRUE(IsFrameTimeText(frameTime)) << "the top-left corner reads \"" << frameTime << "\"";

  ASSERT_NO_FATAL_FAILURE(QuitWithEscape());
}

}  // namespace
}  // namespace e2e
