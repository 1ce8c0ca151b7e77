// The desktop's scale as a real X server gives it: what a desktop set at 200% merges into the
// server's resources (the root window's RESOURCE_MANAGER property, as xrdb sets it), read through
// libX11 on a connection of its own; and the window that the demo opens there without --scale,
// twice the size, whose picture is the usual 800 x 600 one in blocks of 2 x 2.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <string>
#include <thread>

#include "demo_window_fixture.h"
#include "glyph_masks.h"
#include "picture_measures.h"
#include "platform/backends/sdl/x11_desktop_scale.h"
#include "scene_expectations.h"

namespace e2e {
namespace {

class DesktopScaleTest : public DemoWindowFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(DemoWindowFixture::SetUp());
    const char* display = getenv("DISPLAY");
    if (display != nullptr) savedDisplay_ = display;
    hadDisplay_ = display != nullptr;
  }
  void TearDown() override {
    if (hadDisplay_)
      setenv("DISPLAY", savedDisplay_.c_str(), 1);
    else
      unsetenv("DISPLAY");
    DemoWindowFixture::TearDown();
  }

  void SetResources(const std::string& resources) {
    XChangeProperty(x_, DefaultRootWindow(x_), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(resources.data()),
                    static_cast<int>(resources.size()));
    XSync(x_, False);
  }

  std::string savedDisplay_;
  bool hadDisplay_ = false;
};

TEST_F(DesktopScaleTest, XftDpiOfTheServersResources) {
  ASSERT_NO_FATAL_FAILURE(StartDisplay(1024, 768));
  setenv("DISPLAY", display_.name.c_str(), 1);
  EXPECT_EQ(platform::X11DesktopScale(), 1u) << "a server without resources";
  SetResources("Xft.antialias:\t1\nXft.dpi:\t192\nXft.rgba:\trgb\n");
  EXPECT_EQ(platform::X11DesktopScale(), 2u);
  SetResources("Xft.dpi:\t144\n");
  EXPECT_EQ(platform::X11DesktopScale(), 1u);
  SetResources("Xft.dpi:\t288\n");
  EXPECT_EQ(platform::X11DesktopScale(), 3u);
  // No display: no connection is tried.
  unsetenv("DISPLAY");
  EXPECT_EQ(platform::X11DesktopScale(), 1u);
  // A display that is not there.
  setenv("DISPLAY", ":999999", 1);
  EXPECT_EQ(platform::X11DesktopScale(), 1u);
}

TEST_F(DesktopScaleTest, AWindowAtTheDesktopsScaleShowsThePictureInBlocks) {
  constexpr int kScale = 2;
  GlyphMasks glyphs;
  std::string reason;
  ASSERT_TRUE(LoadGlyphMasks(QUORVANE_E2E_FONT, &glyphs, &reason)) << reason;
  ASSERT_NO_FATAL_FAILURE(StartDisplay(2048, 1536));
  SetResources("Xft.dpi:\t192\n");
  ASSERT_NO_FATAL_FAILURE(StartDemoProcess(EnvironmentWithDisplay()));
  ASSERT_NO_FATAL_FAILURE(FindDemoWindow());
  ASSERT_TRUE(WaitForWindowSize(kScale * kDefaultWidth, kScale * kDefaultHeight));
  ASSERT_NO_FATAL_FAILURE(Xdotool({"windowmove", "--sync", std::to_string(window_), "0", "0"}));
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  Screenshot shot;
  ASSERT_NO_FATAL_FAILURE(TakeShot("desktop-scale", &shot));
  ASSERT_EQ(shot.width, kScale * kDefaultWidth);
  ASSERT_EQ(shot.height, kScale * kDefaultHeight);
  int unevenBlocks = 0;
  Screenshot picture;
  picture.width = kDefaultWidth;
  picture.height = kDefaultHeight;
  for (int y = 0; y < shot.height; y += kScale) {
    for (int x = 0; x < shot.width; x += kScale) {
      const std::uint32_t colour = shot.At(x, y);
      if (shot.At(x + 1, y) != colour || shot.At(x, y + 1) != colour || shot.At(x + 1, y + 1) != colour)
        ++unevenBlocks;
      picture.pixels.push_back(colour);
    }
  }
  EXPECT_EQ(unevenBlocks, 0);
  // The picture is the demo's at 800 x 600: the head at its centre, the console and the overlay in
  // their places.
  EXPECT_EQ(picture.At(kDefaultWidth / 2, kDefaultHeight / 2), kWhite);
  EXPECT_EQ(CheckWelcomeLine(picture, glyphs), "");
  const std::string frameTime = ReadFrameTime(picture, glyphs);
  EXPECT_TRUE(IsFrameTimeText(frameTime)) << "the top-left corner reads \"" << frameTime << "\"";
  ASSERT_NO_FATAL_FAILURE(QuitWithEscape());
}

}  // namespace
}  // namespace e2e
