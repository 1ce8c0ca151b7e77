// The desktop's scale as a real X server gives it: what a desktop set at 200% merges into the
// server's resources (the root window's RESOURCE_MANAGER property, as xrdb sets it), read through
// libX11 on a connection of its own.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "demo_window_fixture.h"
#include "platform/backends/sdl/x11_desktop_scale.h"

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

}  // namespace
}  // namespace e2e
