// Fullscreen in a real X server with a window manager that knows the desktop's fullscreen (openbox):
// F11 and Alt+Enter toggle it, --fullscreen starts with it, the demo sees the screen at the largest
// whole scale that keeps its picture at least 800 x 600 (unless --scale chose one), and leaving
// fullscreen gives the window its size back. Escape still quits.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "demo_window_fixture.h"
#include "glyph_masks.h"
#include "scene_expectations.h"

namespace e2e {
namespace {

using std::chrono::milliseconds;

// A screen that takes the picture at scale 2 exactly: 2 x 800 by 2 x 600.
constexpr int kScreenWidth = 1600;
constexpr int kScreenHeight = 1200;

// The picture behind a screenshot of a window that shows each picture pixel as a block of
// scale x scale: one pixel of each block.
Screenshot Picture(const Screenshot& shot, int scale) {
  Screenshot picture;
  picture.width = shot.width / scale;
  picture.height = shot.height / scale;
  picture.pixels.resize(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height));
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x)
      picture.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) +
                     static_cast<std::size_t>(x)] = shot.At(x * scale, y * scale);
  return picture;
}

class FullscreenTest : public DemoWindowFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(DemoWindowFixture::SetUp());
    withWindowManager_ = true;
    std::string reason;
    ASSERT_TRUE(LoadGlyphMasks(QUORVANE_E2E_FONT, &glyphs_, &reason)) << reason;
  }

  // The window at the size, showing the scene at the scale: the welcome line glyph for glyph and
  // the frame-time overlay, in picture pixels.
  void ExpectScene(const std::string& label, int width, int height, int scale) {
    ASSERT_TRUE(WaitForWindowSize(width, height))
        << label << ": the window never became " << width << " x " << height;
    std::this_thread::sleep_for(milliseconds(300));
    Screenshot shot;
    ASSERT_NO_FATAL_FAILURE(TakeShot(label, &shot));
    ASSERT_EQ(shot.width, width);
    const Screenshot picture = Picture(shot, scale);
    EXPECT_EQ(CheckWelcomeLine(picture, glyphs_), "") << label;
    const std::string frameTime = ReadFrameTime(picture, glyphs_);
    EXPECT_TRUE(IsFrameTimeText(frameTime)) << label << ": the top-left corner reads \"" << frameTime << "\"";
  }

  GlyphMasks glyphs_;
};

TEST_F(FullscreenTest, F11AndAltEnterToggleItAtTheLargestScaleThatFits) {
  ASSERT_NO_FATAL_FAILURE(StartDemo(kScreenWidth, kScreenHeight));
  ASSERT_NO_FATAL_FAILURE(ExpectScene("windowed", kDefaultWidth, kDefaultHeight, 1));
  ASSERT_NO_FATAL_FAILURE(Xdotool({"key", "F11"}));
  ASSERT_NO_FATAL_FAILURE(ExpectScene("fullscreen-f11", kScreenWidth, kScreenHeight, 2));
  ASSERT_NO_FATAL_FAILURE(Xdotool({"key", "F11"}));
  ASSERT_NO_FATAL_FAILURE(ExpectScene("windowed-again", kDefaultWidth, kDefaultHeight, 1));
  ASSERT_NO_FATAL_FAILURE(Xdotool({"key", "alt+Return"}));
  ASSERT_NO_FATAL_FAILURE(ExpectScene("fullscreen-alt-enter", kScreenWidth, kScreenHeight, 2));
  ASSERT_NO_FATAL_FAILURE(QuitWithEscape());
}

TEST_F(FullscreenTest, StartsFullscreenAtTheScaleChosen) {
  ASSERT_NO_FATAL_FAILURE(StartDemo(kScreenWidth, kScreenHeight, {"--fullscreen", "--scale", "1"}));
  ASSERT_NO_FATAL_FAILURE(ExpectScene("fullscreen-scale-1", kScreenWidth, kScreenHeight, 1));
  ASSERT_NO_FATAL_FAILURE(Xdotool({"key", "F11"}));
  ASSERT_NO_FATAL_FAILURE(ExpectScene("windowed", kDefaultWidth, kDefaultHeight, 1));
  ASSERT_NO_FATAL_FAILURE(QuitWithEscape());
}

}  // namespace
}  // namespace e2e
