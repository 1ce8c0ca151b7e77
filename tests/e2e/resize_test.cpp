// Resizing the demo's window: the view re-centres on the worm's head at the new size, the console
// and the overlay stay where they were in the back buffer, and a window larger than the back
// buffer does no harm.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ostream>
#include <thread>

#include "child_process.h"
#include "demo_window_fixture.h"
#include "glyph_masks.h"
#include "picture_measures.h"
#include "scene_expectations.h"

namespace e2e {
namespace {

using std::chrono::milliseconds;

struct ResizeCase {
  const char* name;
  int width;
  int height;
};

// Test names and messages show the case by its name.
void PrintTo(const ResizeCase& value, std::ostream* out) { *out << value.name; }

class ResizeTest : public DemoWindowFixture, public ::testing::WithParamInterface<ResizeCase> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(DemoWindowFixture::SetUp());
    std::string reason;
    ASSERT_TRUE(LoadGlyphMasks(QUORVANE_E2E_FONT, &glyphs_, &reason)) << reason;
  }

  GlyphMasks glyphs_;
};

TEST_P(ResizeTest, ViewRecentresAndDemoKeepsRunning) {
  const ResizeCase& size = GetParam();
  // A screen large enough for the whole window, and the window moved to its top-left corner
  // (it opens centred), so that all of the window lies on the screen and can be read back.
  ASSERT_NO_FATAL_FAILURE(StartDemo(2048, 1536));
  ASSERT_NO_FATAL_FAILURE(Xdotool({"windowmove", "--sync", std::to_string(window_), "0", "0"}));
  std::this_thread::sleep_for(milliseconds(200));

  ASSERT_NO_FATAL_FAILURE(Xdotool(
      {"windowsize", std::to_string(window_), std::to_string(size.width), std::to_string(size.height)}));
  ASSERT_TRUE(WaitForWindowSize(size.width, size.height)) << "the window did not take the new size";
  // A few frames at the new size.
  std::this_thread::sleep_for(milliseconds(300));
  ASSERT_TRUE(DemoRunning()) << "the demo ended after the resize; it printed:\n" << DemoErrors();

  Screenshot shot;
  ASSERT_NO_FATAL_FAILURE(TakeShot(std::string("resized-") + size.name, &shot));
  ASSERT_EQ(shot.width, size.width);
  ASSERT_EQ(shot.height, size.height);
  ASSERT_EQ(std::count(shot.pixels.begin(), shot.pixels.end(), Screenshot::kOffScreen), 0)
      << "part of the window lies off the screen";

  // The head at the new centre with its trail; nothing of it left at the old centre.
  const int centreX = size.width / 2;
  const int centreY = size.height / 2;
  EXPECT_EQ(shot.At(centreX, centreY), kWhite);
  EXPECT_GE(WhiteComponentAt(shot, centreX, centreY, 2).size(), 30u);
  EXPECT_EQ(CountColourNear(shot, kWhite, kDefaultWidth / 2, kDefaultHeight / 2, 5, {}), 0);

  // The console and the overlay stay at their back-buffer places.
  EXPECT_EQ(CheckWelcomeLine(shot, glyphs_), "");
  const std::string frameTime = ReadFrameTime(shot, glyphs_);
  EXPECT_TRUE(IsFrameTimeText(frameTime)) << "the top-left corner reads \"" << frameTime << "\"";

  // And it still quits cleanly.
  ASSERT_NO_FATAL_FAILURE(QuitWithEscape());
}

// The second size is larger than the 1600 x 1200 back buffer: only that much of the window is
// drawn, and the rest stays as the window system leaves it.
INSTANTIATE_TEST_SUITE_P(Sizes, ResizeTest,
                         ::testing::Values(ResizeCase{"Wider", 1024, 700},
                                           ResizeCase{"LargerThanBackBuffer", 1800, 1300}),
                         [](const ::testing::TestParamInfo<ResizeCase>& info) { return info.param.name; });

}  // namespace
}  // namespace e2e
