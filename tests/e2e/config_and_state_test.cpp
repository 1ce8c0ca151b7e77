// What the demo reads at its start besides its bitmaps, run as a user runs it: a config file
// whose bad lines are named with their numbers while the demo starts all the same, and the window
// state file, which opens the window at the size and scale it was left at unless the command line
// says otherwise, and is ignored with one line when damaged.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "demo_window_fixture.h"
#include "recording_lines.h"

namespace e2e {
namespace {

using ConfigFileTest = DemoWindowFixture;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// The lines of stderr that name the file.
std::vector<std::string> LinesNaming(const std::string& errors, const std::string& name) {
  std::vector<std::string> named;
  for (const std::string& line : Lines(errors))
    if (line.find(name) != std::string::npos) named.push_back(line);
  return named;
}

TEST_F(ConfigFileTest, BadLinesAreNamedAndTheDemoRuns) {
  const std::string config = scratch_ + "/keys.conf";
  std::ofstream(config) << "[keys]\nup = Up, W\nleft = Lefty\n\njump = Space\nright = Right, D\n";
  ASSERT_NO_FATAL_FAILURE(StartDemo(1024, 768, {"--config", config}));
  ASSERT_NO_FATAL_FAILURE(QuitWithEscape());
  EXPECT_EQ(LinesNaming(DemoErrors(), config),
            (std::vector<std::string>{
                "quorvane3: " + config + ":3: no key is called \"Lefty\"",
                "quorvane3: " + config +
                    ":5: no action \"jump\": give up, down, left, right, quit, fullscreen or screenshot"}));
}

// The user's own file, where XDG_CONFIG_HOME puts it, is read without --config.
TEST_F(ConfigFileTest, TheUsersOwnFileIsFound) {
  const std::string folder = scratch_ + "/xdg/quorvane3";
  std::filesystem::create_directories(folder);
  std::ofstream(folder + "/quorvane3.conf") << "[keys]\nquit = Nothing\n";
  demoEnvironment_["XDG_CONFIG_HOME"] = scratch_ + "/xdg";
  ASSERT_NO_FATAL_FAILURE(StartDemo());
  ASSERT_NO_FATAL_FAILURE(QuitWithEscape());
  EXPECT_EQ(
      LinesNaming(DemoErrors(), "quorvane3.conf"),
      (std::vector<std::string>{"quorvane3: " + folder + "/quorvane3.conf:2: no key is called \"Nothing\""}));
}

// The recording's key events in order: "+left", "~left", "-left", "+key:65", ...
std::vector<std::string> KeyEvents(const std::string& recording) {
  std::vector<std::string> events;
  for (const RecordingLine& line : PassLines(recording)) {
    if (line.check) continue;
    const std::string text =
        line.text.substr(line.text.find('*') == std::string::npos ? 0 : line.text.find('*') + 1);
    std::istringstream parts(text);
    for (std::string part; std::getline(parts, part, ';');)
      if (!part.empty() && (part[0] == '+' || part[0] == '-' || part[0] == '~')) events.push_back(part);
  }
  return events;
}

// WASD from the file steers as the arrows did, the arrows that it no longer names do nothing, Q
// quits in Escape's place; the bad line among them is named and skipped, and the rest counts. The
// recording holds the arrows and Escape, and replays with every check.
TEST_F(ConfigFileTest, KeysOfOnesOwnSteerAndQuit) {
  const std::string config = scratch_ + "/wasd.conf";
  std::ofstream(config) << "[keys]\nup = W\nleft = A\nright = Rihgt\nright = D\ndown = S\nquit = Q\n";
  const std::string recording = scratch_ + "/wasd.rec";
  ASSERT_NO_FATAL_FAILURE(StartDemo(1024, 768, {"--config", config, "--record", recording}));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ASSERT_NO_FATAL_FAILURE(HoldKey("a", 700));
  ASSERT_NO_FATAL_FAILURE(Xdotool({"key", "w", "Left", "Up", "Escape", "d", "s"}));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ASSERT_TRUE(DemoRunning()) << "Escape quit the demo although the file gave quit to Q";
  ASSERT_NO_FATAL_FAILURE(Xdotool({"key", "q"}));
  ASSERT_NO_FATAL_FAILURE(ExpectClosed(kQuitLimitMs, "Q"));
  EXPECT_EQ(LinesNaming(DemoErrors(), config),
            (std::vector<std::string>{"quorvane3: " + config + ":4: no key is called \"Rihgt\""}));

  const std::vector<std::string> events = KeyEvents(ReadWholeFile(recording));
  std::vector<std::string> pressed;
  // Up to the quit, whose release may come in the same pass as its press.
  for (const std::string& event : events) {
    if (event[0] != '~') pressed.push_back(event);
    if (event == "+esc") break;
  }
  std::string all;
  for (const std::string& event : events) all += event + " ";
  EXPECT_EQ(pressed, (std::vector<std::string>{"+left", "-left", "+up", "-up", "+right", "-right", "+down",
                                               "-down", "+esc"}))
      << all;
  EXPECT_NE(std::find(events.begin(), events.end(), "~left"), events.end()) << all;

  std::string output;
  std::string errors;
  const int status = RunCommand({QUORVANE_E2E_CAPTURE, "--input", recording, "--verify"},
                                EnvironmentWithoutDisplay(), scratch_, 60000, &output, &errors);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << DescribeStatus(status) << "\n" << errors;
  EXPECT_NE(errors.find("checks held"), std::string::npos) << errors;
}

// Without a config file or a window state file the demo says nothing about either.
TEST_F(ConfigFileTest, NoFilesSayNothing) {
  ASSERT_NO_FATAL_FAILURE(StartDemo());
  ASSERT_NO_FATAL_FAILURE(QuitWithEscape());
  EXPECT_EQ(DemoErrors(), "");
}

class WindowStateTest : public DemoWindowFixture {
 protected:
  void Keep(const std::string& text) {
    std::filesystem::create_directories(scratch_ + "/state/quorvane3");
    std::ofstream(scratch_ + "/state/quorvane3/window") << text;
  }
};

TEST_F(WindowStateTest, TheWindowOpensAtTheSizeAndScaleItWasLeftAt) {
  Keep("quorvane3 window 1\nsize 1600x1200\nplace 0,0\nscale 2\nfullscreen no\n");
  ASSERT_NO_FATAL_FAILURE(StartDemo(2048, 1536));
  EXPECT_TRUE(WaitForWindowSize(1600, 1200));
  ASSERT_NO_FATAL_FAILURE(QuitWithEscape());
  EXPECT_EQ(DemoErrors(), "");
}

TEST_F(WindowStateTest, TheCommandLineWinsOverIt) {
  Keep("quorvane3 window 1\nsize 1600x1200\nplace 0,0\nscale 2\nfullscreen no\n");
  ASSERT_NO_FATAL_FAILURE(StartDemo(2048, 1536, {"--scale", "1"}));
  EXPECT_TRUE(WaitForWindowSize(kDefaultWidth, kDefaultHeight));
  ASSERT_NO_FATAL_FAILURE(QuitWithEscape());
}

TEST_F(WindowStateTest, ADamagedFileIsIgnoredWithOneLine) {
  Keep("quorvane3 window 1\nsize 1600x1200\nplace 0,0\nsca");
  ASSERT_NO_FATAL_FAILURE(StartDemo(2048, 1536));
  EXPECT_TRUE(WaitForWindowSize(kDefaultWidth, kDefaultHeight));
  ASSERT_NO_FATAL_FAILURE(QuitWithEscape());
  EXPECT_EQ(Lines(DemoErrors()),
            (std::vector<std::string>{"quorvane3: " + scratch_ +
                                      "/state/quorvane3/window: the file is cut short: ignored"}));
}

// Under a window manager (openbox, which frames the window), the window closed at a size and place
// that the user gave it opens there again: the file keeps them, and the next start places it so.
// A place that is on no screen any more opens the window centred on the screen.
class WindowComesBackTest : public WindowStateTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(WindowStateTest::SetUp());
    withWindowManager_ = true;
  }

  // Waits up to two seconds for the top-left corner of the window's frame to be at the place.
  bool WaitForFramePlace(int x, int y, std::string* seen) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(2000);
    for (;;) {
      int atX = 0;
      int atY = 0;
      const bool read = ReadFramePlace(x_, window_, &atX, &atY);
      *seen = std::to_string(atX) + "," + std::to_string(atY);
      if (read && atX == x && atY == y) return true;
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  // Starts the demo again on the same screen. Use with ASSERT_NO_FATAL_FAILURE.
  void StartAgain() {
    ASSERT_NO_FATAL_FAILURE(StartDemoProcess(EnvironmentWithDisplay()));
    ASSERT_NO_FATAL_FAILURE(FindDemoWindow());
  }
};

TEST_F(WindowComesBackTest, AtTheSizeAndPlaceItWasClosedAt) {
  ASSERT_NO_FATAL_FAILURE(StartDemo(1280, 1024));
  ASSERT_NO_FATAL_FAILURE(Xdotool({"windowsize", "--sync", std::to_string(window_), "900", "650"}));
  ASSERT_TRUE(WaitForWindowSize(900, 650));
  ASSERT_NO_FATAL_FAILURE(Xdotool({"windowmove", "--sync", std::to_string(window_), "310", "170"}));
  std::string seen;
  ASSERT_TRUE(WaitForFramePlace(310, 170, &seen)) << "openbox put the frame at " << seen;
  int x = 0;
  int y = 0;
  ASSERT_TRUE(ReadWindowPlace(x_, window_, &x, &y));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ASSERT_NO_FATAL_FAILURE(QuitWithEscape());
  EXPECT_EQ(ReadWholeFile(scratch_ + "/state/quorvane3/window"),
            "quorvane3 window 1\nsize 900x650\nplace 310,170\nscale 1\nfullscreen no\n");

  ASSERT_NO_FATAL_FAILURE(StartAgain());
  EXPECT_TRUE(WaitForWindowSize(900, 650));
  EXPECT_TRUE(WaitForFramePlace(310, 170, &seen)) << "the window's frame opened at " << seen;
  int againX = 0;
  int againY = 0;
  ASSERT_TRUE(ReadWindowPlace(x_, window_, &againX, &againY));
  EXPECT_EQ(againX, x);
  EXPECT_EQ(againY, y);
  ASSERT_NO_FATAL_FAILURE(QuitWithEscape());
  EXPECT_EQ(DemoErrors(), "");
}

// Left fullscreen, the window comes back fullscreen, and leaving it gives the size that it had
// before it entered fullscreen.
TEST_F(WindowComesBackTest, FullscreenWithTheSizeToLeaveItFor) {
  ASSERT_NO_FATAL_FAILURE(StartDemo(1280, 1024));
  ASSERT_NO_FATAL_FAILURE(Xdotool({"windowsize", "--sync", std::to_string(window_), "700", "500"}));
  ASSERT_TRUE(WaitForWindowSize(700, 500));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ASSERT_NO_FATAL_FAILURE(Xdotool({"key", "F11"}));
  ASSERT_TRUE(WaitForWindowSize(1280, 1024)) << "the window never went fullscreen";
  ASSERT_NO_FATAL_FAILURE(QuitWithEscape());
  const std::string kept = ReadWholeFile(scratch_ + "/state/quorvane3/window");
  EXPECT_NE(kept.find("\nsize 700x500\n"), std::string::npos) << kept;
  EXPECT_NE(kept.find("\nscale 1\nfullscreen yes\n"), std::string::npos) << kept;

  ASSERT_NO_FATAL_FAILURE(StartAgain());
  EXPECT_TRUE(WaitForWindowSize(1280, 1024)) << "the window did not come back fullscreen";
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ASSERT_NO_FATAL_FAILURE(Xdotool({"key", "F11"}));
  EXPECT_TRUE(WaitForWindowSize(700, 500)) << "leaving fullscreen did not give the size back";
  ASSERT_NO_FATAL_FAILURE(QuitWithEscape());
}

TEST_F(WindowComesBackTest, CentredWhenItsPlaceIsOnNoScreen) {
  Keep("quorvane3 window 1\nsize 640x400\nplace 3000,-2000\nscale 1\nfullscreen no\n");
  ASSERT_NO_FATAL_FAILURE(StartDemo(1280, 1024));
  EXPECT_TRUE(WaitForWindowSize(640, 400));
  std::string seen;
  EXPECT_TRUE(WaitForFramePlace((1280 - 640) / 2, (1024 - 400) / 2, &seen))
      << "the window opened at " << seen;
  ASSERT_NO_FATAL_FAILURE(QuitWithEscape());
}

}  // namespace
}  // namespace e2e
