// The player in the window (--play): wherever it goes, with --at, the arrows, "." and the mouse on
// the progress bar, F12 saves the picture that the capture tool writes for that pass, and nothing
// of the progress bar; while paused the picture stays as it is.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "demo_window_fixture.h"
#include "png_pixels.h"

namespace e2e {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

constexpr int kCaptureLimitMs = 60000;
constexpr int kScreenshotLimitMs = 10000;
// Time for a key press to reach the player and its picture the window.
constexpr int kSettleMs = 300;

// Eight seconds of a worm that turns left, then right: every pass's picture differs.
constexpr char kRecording[] =
    "quorvane3-recording 1 size:800x600 at:112,84 depth:8 clock:1000000\n"
    "start@1000,20\n"
    "show;@500,300\n"
    "+left;@10000,400\n"
    "300*@10000,400\n"
    "-left;@10000,400\n"
    "+right;@10000,400\n"
    "500*@10000,400\n";

class PlayerWindowTest : public DemoWindowFixture {
 protected:
  void SetUp() override {
    DemoWindowFixture::SetUp();
    recording_ = scratch_ + "/run.rec";
    std::ofstream(recording_) << kRecording;
    const std::string home = scratch_ + "/home";
    pictures_ = home + "/Pictures";
    std::filesystem::create_directories(pictures_);
    demoEnvironment_["HOME"] = home;
    demoEnvironment_["XDG_CONFIG_HOME"] = home + "/.config";
    demoEnvironment_["XDG_PICTURES_DIR"] = pictures_;
  }

  // Presses the key (an xdotool name) and gives the player time to show its picture.
  void Press(const std::string& key) {
    ASSERT_NO_FATAL_FAILURE(Xdotool({"key", key}));
    std::this_thread::sleep_for(milliseconds(kSettleMs));
  }

  // F12, and the pixels of the screenshot that it saved. Use with ASSERT_NO_FATAL_FAILURE.
  void Screenshot(tools_testing::PngPixels* picture) {
    ASSERT_NO_FATAL_FAILURE(Xdotool({"key", "F12"}));
    ++screenshots_;
    const std::string said = "screenshot saved as ";
    const auto deadline = steady_clock::now() + milliseconds(kScreenshotLimitMs);
    std::string path;
    for (;;) {
      const std::string errors = DemoErrors();
      std::size_t at = 0;
      for (int seen = 0; seen < screenshots_ && at != std::string::npos; ++seen)
        at = errors.find(said, seen == 0 ? 0 : at + 1);
      if (at != std::string::npos) {
        const std::size_t end = errors.find('\n', at);
        if (end != std::string::npos) {
          path = errors.substr(at + said.size(), end - at - said.size());
          break;
        }
      }
      ASSERT_TRUE(DemoRunning()) << errors;
      ASSERT_LT(steady_clock::now(), deadline) << "no screenshot " << screenshots_ << "; the demo said:\n"
                                               << errors;
      std::this_thread::sleep_for(milliseconds(50));
    }
    std::string reason;
    ASSERT_TRUE(tools_testing::ReadPngPixels(path, picture, &reason)) << path << ": " << reason;
  }

  // The capture tool's picture after the replay with these arguments.
  void Captured(const std::vector<std::string>& arguments, tools_testing::PngPixels* picture) {
    const std::string out = scratch_ + "/captured-" + std::to_string(++captures_) + ".png";
    std::vector<std::string> command{QUORVANE_E2E_CAPTURE, "--input", recording_, "--out", out};
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::string output;
    std::string errors;
    ASSERT_EQ(RunCommand(command, EnvironmentWithoutDisplay(), scratch_, kCaptureLimitMs, &output, &errors),
              0)
        << errors;
    std::string reason;
    ASSERT_TRUE(tools_testing::ReadPngPixels(out, picture, &reason)) << reason;
  }

  // The passes that the capture tool replays up to the pass at `seconds`: its state lines.
  std::size_t PassAt(const std::string& seconds) {
    std::string output;
    std::string errors;
    EXPECT_EQ(RunCommand({QUORVANE_E2E_CAPTURE, "--input", recording_, "--to", seconds, "--state"},
                         EnvironmentWithoutDisplay(), scratch_, kCaptureLimitMs, &output, &errors),
              0)
        << errors;
    return static_cast<std::size_t>(std::count(output.begin(), output.end(), '\n'));
  }

  std::string recording_;
  std::string pictures_;
  int screenshots_ = 0;
  int captures_ = 0;
};

// The pixels that differ, as 0xRRGGBB; the sizes must be equal.
std::size_t Differing(const tools_testing::PngPixels& shot, const tools_testing::PngPixels& expected) {
  EXPECT_EQ(shot.width, expected.width);
  EXPECT_EQ(shot.height, expected.height);
  if (shot.pixels.size() != expected.pixels.size()) return expected.pixels.size();
  std::size_t differing = 0;
  for (std::size_t index = 0; index < shot.pixels.size(); ++index)
    differing += (shot.pixels[index] & 0xFFFFFFu) != (expected.pixels[index] & 0xFFFFFFu) ? 1 : 0;
  return differing;
}

// The times lie well between two passes' (10.4 ms apart), so that a pass a few microseconds off
// would show. While paused the bar is up, and the screenshots are of the demo's picture alone.
TEST_F(PlayerWindowTest, EveryControlShowsTheCaptureToolsPictureOfItsPass) {
  ASSERT_NO_FATAL_FAILURE(StartDemo(1024, 768, {"--play", recording_, "--at", "6.557", "--paused"}));
  std::this_thread::sleep_for(milliseconds(kSettleMs));
  tools_testing::PngPixels shot;
  tools_testing::PngPixels expected;
  {
    SCOPED_TRACE("--at 6.557 --paused");
    ASSERT_NO_FATAL_FAILURE(Screenshot(&shot));
    ASSERT_NO_FATAL_FAILURE(Captured({"--to", "6.557"}, &expected));
    EXPECT_EQ(Differing(shot, expected), 0u);
  }
  {
    SCOPED_TRACE("Left: 5 s back");
    ASSERT_NO_FATAL_FAILURE(Press("Left"));
    ASSERT_NO_FATAL_FAILURE(Screenshot(&shot));
    ASSERT_NO_FATAL_FAILURE(Captured({"--to", "1.557"}, &expected));
    EXPECT_EQ(Differing(shot, expected), 0u);
  }
  {
    SCOPED_TRACE("a second later, still paused");
    std::this_thread::sleep_for(milliseconds(1000));
    tools_testing::PngPixels later;
    ASSERT_NO_FATAL_FAILURE(Screenshot(&later));
    EXPECT_EQ(Differing(later, shot), 0u);
  }
  {
    SCOPED_TRACE(". : the next pass");
    const std::size_t pass = PassAt("1.557");
    ASSERT_GT(pass, 1u);
    ASSERT_NO_FATAL_FAILURE(Press("period"));
    ASSERT_NO_FATAL_FAILURE(Screenshot(&shot));
    ASSERT_NO_FATAL_FAILURE(Captured({"--frames", std::to_string(pass + 1)}, &expected));
    EXPECT_EQ(Differing(shot, expected), 0u);
  }
  {
    SCOPED_TRACE("a click at the progress bar's left end: the first pass");
    ASSERT_NO_FATAL_FAILURE(
        Xdotool({"mousemove", "--window", std::to_string(window_), "0", "595", "click", "1"}));
    std::this_thread::sleep_for(milliseconds(kSettleMs));
    ASSERT_NO_FATAL_FAILURE(Screenshot(&shot));
    ASSERT_NO_FATAL_FAILURE(Captured({"--frames", "1"}, &expected));
    EXPECT_EQ(Differing(shot, expected), 0u);
  }
  ASSERT_NO_FATAL_FAILURE(QuitWithEscape());
  EXPECT_EQ(DemoErrors().find("departed"), std::string::npos) << DemoErrors();
}

}  // namespace
}  // namespace e2e
