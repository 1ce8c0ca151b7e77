// The demo in a Wayland session with no X server in reach: Debian's weston runs nested in the
// test's own Xvfb (its X11 backend, drawing with pixman), the demo gets only WAYLAND_DISPLAY, and
// the picture is read back from the X server that shows weston's output, so what is checked is what
// the compositor put on the screen.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "child_process.h"
#include "demo_window_fixture.h"
#include "glyph_masks.h"
#include "scene_expectations.h"
#include "screenshot.h"
#include "x_client.h"

namespace e2e {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;
constexpr char kSocket[] = "quorvane3-test";
// Weston and the demo each start within a few seconds, the sanitizer build included.
constexpr int kStartLimitMs = 30000;
constexpr std::uint32_t kWhite = 0xFFFFFF;

// The part of the screenshot from (left, top), width x height; pixels beyond it read as off-screen.
Screenshot Crop(const Screenshot& shot, int left, int top, int width, int height) {
  Screenshot part;
  part.width = width;
  part.height = height;
  part.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      part.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)] = shot.At(left + x, top + y);
  return part;
}

// The top-left corner of the demo's client area on the screen: where the console's welcome line
// starts, 472 pixels below it, found by the first glyph of the line.
std::optional<std::pair<int, int>> FindClientArea(const Screenshot& screen, const GlyphMasks& glyphs) {
  const CellMask first = glyphs.Of(kWelcomeLine[0]);
  for (int y = kWelcomeLineY; y + 8 <= screen.height; ++y)
    for (int x = 0; x + 8 <= screen.width; ++x)
      if (screen.At(x, y) == kWhite && ColourMask(screen, x, y, kWhite) == first)
        return std::make_pair(x, y - kWelcomeLineY);
  return std::nullopt;
}

class WaylandTest : public DemoWindowFixture {
 protected:
  void TearDown() override {
    StopChild(demo_, 500);
    demo_ = -1;
    StopChild(compositor_, 2000);
    DemoWindowFixture::TearDown();
  }

  // Starts the X server and weston in it, and waits for weston's socket. Use with
  // ASSERT_NO_FATAL_FAILURE.
  // Its output has the scale given: weston's window on the X server is that many times the
  // output's size in the compositor's units.
  void StartCompositor(int scale = 1) {
    ASSERT_TRUE(ProgramExists("weston")) << "weston is not installed (scripts/setup.sh installs it)";
    std::string reason;
    ASSERT_TRUE(StartVirtualDisplay(kScreenWidth * scale, kScreenHeight * scale, scratch_, kStartLimitMs,
                                    &display_, &reason))
        << reason;
    x_ = ConnectToDisplay(display_.name);
    ASSERT_NE(x_, nullptr);
    // Weston's sockets live in a runtime directory of the test's own, private as Wayland wants it.
    runtime_ = scratch_ + "/runtime";
    ASSERT_EQ(mkdir(runtime_.c_str(), 0700), 0);
    ChildSetup compositor;
    compositor.arguments = {"weston",        "--backend=x11-backend.so",
                            "--use-pixman",  "--socket=" + std::string(kSocket),
                            "--width=1024",  "--height=768",
                            "--idle-time=0", "--scale=" + std::to_string(scale)};
    compositor.environment = EnvironmentWithoutDisplay();
    compositor.environment["DISPLAY"] = display_.name;
    compositor.environment["XDG_RUNTIME_DIR"] = runtime_;
    compositor.stdoutPath = scratch_ + "/weston.out";
    compositor.stderrPath = scratch_ + "/weston.err";
    compositor_ = StartChild(compositor, &reason);
    ASSERT_GT(compositor_, 0) << reason;
    const auto deadline = steady_clock::now() + milliseconds(kStartLimitMs);
    while (!std::filesystem::exists(runtime_ + "/" + kSocket)) {
      ASSERT_LT(steady_clock::now(), deadline) << "weston never opened its socket:\n"
                                               << ReadWholeFile(scratch_ + "/weston.err");
      std::this_thread::sleep_for(milliseconds(50));
    }
  }

  // The demo's environment with Wayland only: no DISPLAY, so no X11 fallback can hide a failure.
  std::map<std::string, std::string> WaylandEnvironment() const {
    std::map<std::string, std::string> environment = EnvironmentWithoutDisplay();
    environment["WAYLAND_DISPLAY"] = kSocket;
    environment["XDG_RUNTIME_DIR"] = runtime_;
    return environment;
  }

  pid_t compositor_ = -1;
  std::string runtime_;
};

TEST_F(WaylandTest, DemoShowsItsSceneUnderAWaylandCompositor) {
  GlyphMasks glyphs;
  std::string reason;
  ASSERT_TRUE(LoadGlyphMasks(QUORVANE_E2E_FONT, &glyphs, &reason)) << reason;
  ASSERT_NO_FATAL_FAILURE(StartCompositor());
  ASSERT_NO_FATAL_FAILURE(StartDemoProcess(WaylandEnvironment()));
  const auto deadline = steady_clock::now() + milliseconds(kStartLimitMs);

  // The scene appears on the screen: the welcome line glyph for glyph, the frame-time overlay in
  // the client area's top-left corner and the worm's head at its centre, as under X11.
  const XWindowId root = ScreenWindow(x_);
  Screenshot screen;
  std::optional<std::pair<int, int>> corner;
  while (!corner) {
    ASSERT_TRUE(DemoRunning()) << "the demo ended: " << DemoErrors();
    ASSERT_LT(steady_clock::now(), deadline) << "the demo's window never appeared; it said: " << DemoErrors();
    std::this_thread::sleep_for(milliseconds(200));
    ASSERT_TRUE(CaptureWindow(x_, root, &screen, &reason)) << reason;
    corner = FindClientArea(screen, glyphs);
  }
  std::this_thread::sleep_for(milliseconds(300));
  ASSERT_TRUE(CaptureWindow(x_, root, &screen, &reason)) << reason;
  const Screenshot client = Crop(screen, corner->first, corner->second, kDefaultWidth, kDefaultHeight);
  WritePpm(screen, scratch_ + "/wayland-screen.ppm");
  EXPECT_EQ(CheckWelcomeLine(client, glyphs), "");
  const std::string frameTime = ReadFrameTime(client, glyphs);
  EXPECT_TRUE(IsFrameTimeText(frameTime)) << "the top-left corner reads \"" << frameTime << "\"";
  EXPECT_EQ(client.At(kDefaultWidth / 2, kDefaultHeight / 2), kWhite);
  EXPECT_EQ(DemoErrors(), "");
}

// An output at scale 2, as a desktop at 200% has it: the window opens at 800 x 600 in the
// compositor's units, and its picture, the demo's 800 x 600 one, is on the screen in whole blocks
// of 2 x 2 of the output's pixels.
TEST_F(WaylandTest, AnOutputAtScale2ShowsThePictureInBlocks) {
  constexpr int kScale = 2;
  GlyphMasks glyphs;
  std::string reason;
  ASSERT_TRUE(LoadGlyphMasks(QUORVANE_E2E_FONT, &glyphs, &reason)) << reason;
  ASSERT_NO_FATAL_FAILURE(StartCompositor(kScale));
  ASSERT_NO_FATAL_FAILURE(StartDemoProcess(WaylandEnvironment()));
  const auto deadline = steady_clock::now() + milliseconds(kStartLimitMs);
  const XWindowId root = ScreenWindow(x_);
  Screenshot screen;
  // The client area's corner on the screen: the picture read at one pixel of each block, for each
  // of the four ways that blocks can lie on the screen's pixels, holds the welcome line.
  std::optional<std::pair<int, int>> corner;
  while (!corner) {
    ASSERT_TRUE(DemoRunning()) << "the demo ended: " << DemoErrors();
    ASSERT_LT(steady_clock::now(), deadline) << "the demo's window never appeared; it said: " << DemoErrors();
    std::this_thread::sleep_for(milliseconds(200));
    ASSERT_TRUE(CaptureWindow(x_, root, &screen, &reason)) << reason;
    for (int phase = 0; phase < kScale * kScale && !corner; ++phase) {
      const int phaseX = phase % kScale;
      const int phaseY = phase / kScale;
      Screenshot picture;
      picture.width = (screen.width - phaseX) / kScale;
      picture.height = (screen.height - phaseY) / kScale;
      for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
          picture.pixels.push_back(screen.At(x * kScale + phaseX, y * kScale + phaseY));
      if (const auto found = FindClientArea(picture, glyphs))
        corner = std::make_pair(found->first * kScale + phaseX, found->second * kScale + phaseY);
    }
  }
  std::this_thread::sleep_for(milliseconds(300));
  ASSERT_TRUE(CaptureWindow(x_, root, &screen, &reason)) << reason;
  WritePpm(screen, scratch_ + "/wayland-scaled-screen.ppm");
  const Screenshot client =
      Crop(screen, corner->first, corner->second, kScale * kDefaultWidth, kScale * kDefaultHeight);
  int unevenBlocks = 0;
  Screenshot picture;
  picture.width = kDefaultWidth;
  picture.height = kDefaultHeight;
  for (int y = 0; y < client.height; y += kScale) {
    for (int x = 0; x < client.width; x += kScale) {
      const std::uint32_t colour = client.At(x, y);
      if (client.At(x + 1, y) != colour || client.At(x, y + 1) != colour || client.At(x + 1, y + 1) != colour)
        ++unevenBlocks;
      picture.pixels.push_back(colour);
    }
  }
  EXPECT_EQ(unevenBlocks, 0);
  EXPECT_EQ(CheckWelcomeLine(picture, glyphs), "");
  const std::string frameTime = ReadFrameTime(picture, glyphs);
  EXPECT_TRUE(IsFrameTimeText(frameTime)) << "the top-left corner reads \"" << frameTime << "\"";
  EXPECT_EQ(picture.At(kDefaultWidth / 2, kDefaultHeight / 2), kWhite);
  EXPECT_EQ(DemoErrors(), "");
}

// A window whose pixels cannot be had is the set-up's failure, said in one line, rather than a
// demo that runs on unseen: here SDL is told (by its own environment setting) to use no renderer
// for the window, which Wayland cannot do without.
TEST_F(WaylandTest, AWindowWithoutASurfaceEndsTheDemoWithTheReason) {
  ASSERT_NO_FATAL_FAILURE(StartCompositor());
  std::map<std::string, std::string> environment = WaylandEnvironment();
  environment["SDL_FRAMEBUFFER_ACCELERATION"] = "0";
  ASSERT_NO_FATAL_FAILURE(StartDemoProcess(environment));
  int status = 0;
  double elapsedMs = 0;
  ASSERT_TRUE(WaitForDemoExit(kStartLimitMs, &status, &elapsedMs)) << "the demo runs on without a window";
  EXPECT_EQ(DescribeStatus(status), "exit status 1");
  EXPECT_NE(DemoErrors().find("quorvane3: cannot get the window's surface from SDL's wayland video driver"),
            std::string::npos)
      << DemoErrors();
}

}  // namespace
}  // namespace e2e
