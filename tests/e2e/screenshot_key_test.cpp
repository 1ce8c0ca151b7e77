// F12 and the Print key write the frame on screen as a PNG at the picture's own size into the
// user's pictures folder, one line on stderr naming it; the demo runs on, also when the file cannot
// be written.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "demo_window_fixture.h"
#include "glyph_masks.h"
#include "png_pixels.h"
#include "scene_expectations.h"

namespace e2e {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

class ScreenshotKeyTest : public DemoWindowFixture {};

// The PNG files in the folder, by name.
std::vector<std::string> Pictures(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(ScreenshotKeyTest, F12AndPrintWriteTheFrameIntoThePicturesFolder) {
  GlyphMasks glyphs;
  std::string reason;
  ASSERT_TRUE(LoadGlyphMasks(QUORVANE_E2E_FONT, &glyphs, &reason)) << reason;
  // A home of the test's own, whose user-dirs file names the pictures folder.
  const std::string home = scratch_ + "/home";
  const std::string pictures = home + "/Bilder";
  std::filesystem::create_directories(pictures);
  std::filesystem::create_directories(home + "/.config");
  { std::ofstream(home + "/.config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n"; }
  demoEnvironment_["HOME"] = home;
  demoEnvironment_["XDG_CONFIG_HOME"] = home + "/.config";
  ASSERT_NO_FATAL_FAILURE(StartDemo(1024, 768, {"--scale", "2", "--size", "1000x700"}));
  std::this_thread::sleep_for(milliseconds(300));

  ASSERT_NO_FATAL_FAILURE(Xdotool({"key", "F12"}));
  ASSERT_NO_FATAL_FAILURE(Xdotool({"key", "Print"}));
  const auto deadline = steady_clock::now() + milliseconds(10000);
  auto saved = [&] {
    const std::string said = DemoErrors();
    int lines = 0;
    for (std::size_t at = said.find("screenshot saved as"); at != std::string::npos;
         at = said.find("screenshot saved as", at + 1))
      ++lines;
    return lines;
  };
  while (Pictures(pictures).size() < 2 || saved() < 2) {
    ASSERT_LT(steady_clock::now(), deadline) << "no two screenshots in " << pictures << "; the demo said:\n"
                                             << DemoErrors();
    std::this_thread::sleep_for(milliseconds(50));
  }
  ASSERT_TRUE(DemoRunning()) << DemoErrors();
  const std::vector<std::string> names = Pictures(pictures);
  ASSERT_EQ(names.size(), 2u);
  const std::regex name("quorvane3-[0-9]{8}-[0-9]{6}-[0-9]{3}(-[0-9]+)?\\.png");
  for (const std::string& file : names) {
    SCOPED_TRACE(file);
    EXPECT_TRUE(std::regex_match(file, name));
    EXPECT_NE(DemoErrors().find("quorvane3: screenshot saved as " + pictures + "/" + file + "\n"),
              std::string::npos)
        << DemoErrors();
    // The picture at the demo's own size (the window's divided by the scale), showing the scene.
    tools_testing::PngPixels png;
    ASSERT_TRUE(tools_testing::ReadPngPixels(pictures + "/" + file, &png, &reason)) << reason;
    ASSERT_EQ(png.width, 500u);
    ASSERT_EQ(png.height, 350u);
    Screenshot picture;
    picture.width = 500;
    picture.height = 350;
    for (const std::uint32_t pixel : png.pixels) picture.pixels.push_back(pixel & 0xFFFFFFu);
    const std::string frameTime = ReadFrameTime(picture, glyphs);
    EXPECT_TRUE(IsFrameTimeText(frameTime)) << "the top-left corner reads \"" << frameTime << "\"";
  }
  ASSERT_NO_FATAL_FAILURE(QuitWithEscape());
}

// XDG_PICTURES_DIR in the environment, with no user-dirs file to set it otherwise, names the
// folder, as for xdg-user-dir; the line names the file by its absolute path.
TEST_F(ScreenshotKeyTest, ThePicturesFolderOfTheEnvironment) {
  const std::string home = scratch_ + "/home";
  const std::string shots = scratch_ + "/shots";
  std::filesystem::create_directories(home);
  std::filesystem::create_directories(shots);
  demoEnvironment_["HOME"] = home;
  demoEnvironment_["XDG_CONFIG_HOME"] = home + "/.config";
  demoEnvironment_["XDG_PICTURES_DIR"] = shots;
  ASSERT_NO_FATAL_FAILURE(StartDemo());
  std::this_thread::sleep_for(milliseconds(300));
  ASSERT_NO_FATAL_FAILURE(Xdotool({"key", "F12"}));
  const auto deadline = steady_clock::now() + milliseconds(10000);
  while (DemoErrors().empty()) {
    ASSERT_LT(steady_clock::now(), deadline) << "the screenshot neither failed nor was saved";
    std::this_thread::sleep_for(milliseconds(50));
  }
  ASSERT_NO_FATAL_FAILURE(QuitWithEscape());
  const std::vector<std::string> names = Pictures(shots);
  ASSERT_EQ(names.size(), 1u) << DemoErrors();
  EXPECT_EQ(DemoErrors(), "quorvane3: screenshot saved as " + shots + "/" + names[0] + "\n");
  EXPECT_FALSE(std::filesystem::exists(home + "/Pictures"));
}

// F12 and Print five times and Escape at once, in a window of 16 megapixels (mostly off the
// screen, so that the X server keeps up with the keys) whose PNGs take longer to write than the
// keys take to come: one is written at a time and one more may wait, a press beyond is refused,
// and Escape ends the demo, which finishes the file being written and lets go of one that waits.
// How many of each there are depends on the machine's speed (the screenshot queue's own test holds
// the loop's side against a writer that is as slow as it wants); what does not: every press is
// answered by one line, the folder holds exactly the files said to be saved, each whole, and the
// demo ends with status 0.
TEST_F(ScreenshotKeyTest, EveryPressOfAFloodIsAnsweredAndEscapeEndsTheDemo) {
  const std::string home = scratch_ + "/home";
  const std::string pictures = home + "/Pictures";
  std::filesystem::create_directories(pictures);
  demoEnvironment_["HOME"] = home;
  demoEnvironment_["XDG_CONFIG_HOME"] = home + "/.config";
  ASSERT_NO_FATAL_FAILURE(StartDemo(1024, 768, {"--size", "4096x4096"}));
  std::this_thread::sleep_for(milliseconds(300));
  ASSERT_NO_FATAL_FAILURE(Xdotool({"key", "--delay", "3", "F12", "Print", "F12", "Print", "F12", "Escape"}));
  int status = 0;
  double elapsedMs = 0.0;
  ASSERT_TRUE(WaitForDemoExit(60000, &status, &elapsedMs)) << "the demo did not end after Escape";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << DescribeStatus(status) << "\n"
                                                             << DemoErrors();

  const std::string errors = DemoErrors();
  std::istringstream lines(errors);
  const std::regex saved("quorvane3: screenshot saved as " + pictures + "/(quorvane3-[0-9-]+\\.png)");
  std::vector<std::string> savedNames;
  int refused = 0;
  int letGo = 0;
  for (std::string line; std::getline(lines, line);) {
    std::smatch name;
    if (std::regex_match(line, name, saved)) {
      savedNames.push_back(name[1]);
    } else if (line == "quorvane3: no screenshot: one is being saved and another waits") {
      ++refused;
    } else if (line == "quorvane3: the screenshot that waited is not saved: the demo ended") {
      ++letGo;
    } else {
      ADD_FAILURE() << "unexpected line: " << line;
    }
  }
  EXPECT_EQ(savedNames.size() + refused + letGo, 5u) << errors;
  EXPECT_LE(letGo, 1) << errors;
  RecordProperty("saved", static_cast<int>(savedNames.size()));
  RecordProperty("refused", refused);
  RecordProperty("let_go", letGo);
  std::sort(savedNames.begin(), savedNames.end());
  EXPECT_EQ(Pictures(pictures), savedNames);
  for (const std::string& file : savedNames) {
    std::string reason;
    tools_testing::PngPixels png;
    ASSERT_TRUE(tools_testing::ReadPngPixels(pictures + "/" + file, &png, &reason)) << reason;
    EXPECT_EQ(png.width, 4096u);
    EXPECT_EQ(png.height, 4096u);
  }
}

// Under a limit on the size of the files it writes (ulimit -f), the demo is not ended by the
// signal that a write past the limit raises: the screenshot fails with one line naming the file
// and the reason, leaves no file, and the demo runs on.
TEST_F(ScreenshotKeyTest, AFileSizeLimitFailsTheScreenshotAndTheDemoRunsOn) {
  const std::string home = scratch_ + "/home";
  const std::string pictures = home + "/Pictures";
  std::filesystem::create_directories(pictures);
  demoEnvironment_["HOME"] = home;
  demoEnvironment_["XDG_CONFIG_HOME"] = home + "/.config";
  // 1 KiB: less than any picture of the scene, more than the lines on stderr.
  launcher_ = {"prlimit", "--fsize=1024"};
  ASSERT_NO_FATAL_FAILURE(StartDemo());
  std::this_thread::sleep_for(milliseconds(300));

  ASSERT_NO_FATAL_FAILURE(Xdotool({"key", "F12"}));
  const auto deadline = steady_clock::now() + milliseconds(10000);
  while (DemoErrors().empty() && DemoRunning()) {
    ASSERT_LT(steady_clock::now(), deadline) << "the screenshot neither failed nor was saved";
    std::this_thread::sleep_for(milliseconds(50));
  }
  ASSERT_TRUE(DemoRunning()) << "the demo ended; it printed:\n" << DemoErrors();
  const std::regex failed("quorvane3: cannot save a screenshot: cannot write \"" + pictures +
                          "/quorvane3-[0-9]{8}-[0-9]{6}-[0-9]{3}\\.png\": File too large\n");
  EXPECT_TRUE(std::regex_match(DemoErrors(), failed)) << DemoErrors();
  EXPECT_TRUE(Pictures(pictures).empty());
  ASSERT_NO_FATAL_FAILURE(QuitWithEscape());
}

}  // namespace
}  // namespace e2e
