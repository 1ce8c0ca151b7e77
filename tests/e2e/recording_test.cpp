// A run recorded in the real window (--record) is replayed by the capture tool exactly: every check
// that the window wrote holds, and the frame that the window showed at a screenshot is the capture
// tool's frame at the same pass, pixel for pixel. A recording changed by one event departs at the
// first check after the change.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "demo_window_fixture.h"
#include "png_pixels.h"
#include "recording_lines.h"
#include "text_pattern.h"

namespace e2e {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

constexpr int kCaptureLimitMs = 60000;

class RecordingTest : public DemoWindowFixture {
 protected:
  // Records a run at scale 2, steered with held arrows (with the window's auto-repeat) and a tap
  // and resized once, with a screenshot (F12) near its end, between two presses of keys the demo
  // does not use, which mark in the recording the passes in which the screenshot can have been
  // taken; then Escape. Use with ASSERT_NO_FATAL_FAILURE.
  void RecordARun() {
    const std::string home = scratch_ + "/home";
    pictures_ = home + "/Pictures";
    std::filesystem::create_directories(pictures_);
    demoEnvironment_["HOME"] = home;
    demoEnvironment_["XDG_CONFIG_HOME"] = home + "/.config";
    recording_ = scratch_ + "/run.rec";
    ASSERT_NO_FATAL_FAILURE(StartDemo(1024, 768, {"--record", recording_, "--scale", "2"}));
    std::this_thread::sleep_for(milliseconds(300));
    ASSERT_NO_FATAL_FAILURE(HoldKey("Left", 1200));
    ASSERT_NO_FATAL_FAILURE(Xdotool({"key", "Up"}));
    ASSERT_NO_FATAL_FAILURE(Xdotool({"windowsize", std::to_string(window_), "900", "700"}));
    ASSERT_TRUE(WaitForWindowSize(900, 700)) << "the window did not take the new size";
    std::this_thread::sleep_for(milliseconds(300));
    ASSERT_NO_FATAL_FAILURE(HoldKey("Right", 400));
    ASSERT_NO_FATAL_FAILURE(Xdotool({"key", "--delay", "0", "a", "F12", "b"}));
    const auto deadline = steady_clock::now() + milliseconds(10000);
    const test_support::TextPattern saved("quorvane3: screenshot saved as (.*)\n");
    std::vector<std::string> said;
    std::string errors;
    while (!saved.Finds(errors = DemoErrors(), &said)) {
      ASSERT_LT(steady_clock::now(), deadline) << "no screenshot; the demo said:\n" << errors;
      std::this_thread::sleep_for(milliseconds(50));
    }
    screenshot_ = said[1];
    ASSERT_NO_FATAL_FAILURE(QuitWithEscape());
    text_ = ReadWholeFile(recording_);
    ASSERT_FALSE(text_.empty());
  }

  // Runs the capture tool with the arguments; returns its wait status, with its stderr.
  int Capture(const std::vector<std::string>& arguments, std::string* errors) {
    std::vector<std::string> command{QUORVANE_E2E_CAPTURE};
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::string output;
    return RunCommand(command, EnvironmentWithoutDisplay(), scratch_, kCaptureLimitMs, &output, errors);
  }

  std::string pictures_;
  std::string recording_;
  std::string screenshot_;
  std::string text_;
};

TEST_F(RecordingTest, CaptureToolReplaysItWithEveryCheckAndTheScreenshotsFrame) {
  ASSERT_NO_FATAL_FAILURE(RecordARun());
  const std::vector<RecordingLine> lines = PassLines(text_);

  // What the run was meant to hold is in the recording: auto-repeat, the tap, the new client
  // size in picture pixels, Escape; the screenshot key is the window's own and never reaches it.
  for (const char* event : {"~left", "+up", "-up", "+right", "size:450x350", "+esc"}) {
    bool found = false;
    for (const RecordingLine& line : lines) found = found || HoldsEvent(line.text, event);
    EXPECT_TRUE(found) << event << " is not in the recording:\n" << text_;
  }
  EXPECT_EQ(text_.find("key:123"), std::string::npos) << "F12 reached the recording";
  std::uint64_t checks = 0;
  std::uint64_t markedFrom = 0;
  std::uint64_t markedTo = 0;
  for (const RecordingLine& line : lines) {
    checks += line.check ? 1 : 0;
    if (HoldsEvent(line.text, "+key:65")) markedFrom = line.pass;
    if (HoldsEvent(line.text, "-key:66")) markedTo = line.pass;
  }
  ASSERT_GT(markedFrom, 1u) << text_;
  ASSERT_GE(markedTo, markedFrom) << text_;

  std::string errors;
  const int status = Capture({"--input", recording_, "--verify", "--out", scratch_ + "/end.png"}, &errors);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << DescribeStatus(status) << "\n" << errors;
  EXPECT_GE(checks, 2u);
  EXPECT_EQ(errors, "quorvane3-capture: " + std::to_string(checks) + " of the input's " +
                        std::to_string(checks) + " checks held\n");

  // The screenshot holds the frame presented in the pass before the one in which F12 was read, or,
  // when the window had not kept that frame (it was told where the frame changed and converted
  // just that), the frame presented in that pass; F12 was read between the two marks (in the same
  // pass, unless the marks fell into two).
  std::string reason;
  tools_testing::PngPixels shot;
  ASSERT_TRUE(tools_testing::ReadPngPixels(screenshot_, &shot, &reason)) << reason;
  EXPECT_EQ(shot.width, 450u);
  EXPECT_EQ(shot.height, 350u);
  std::vector<std::uint64_t> matching;
  for (std::uint64_t pass = markedFrom - 1; pass <= markedTo; ++pass) {
    const std::string frame = scratch_ + "/frame-" + std::to_string(pass) + ".png";
    ASSERT_EQ(Capture({"--input", recording_, "--frames", std::to_string(pass), "--out", frame}, &errors), 0)
        << errors;
    tools_testing::PngPixels replayed;
    ASSERT_TRUE(tools_testing::ReadPngPixels(frame, &replayed, &reason)) << reason;
    if (replayed.width == shot.width && replayed.height == shot.height && replayed.pixels == shot.pixels)
      matching.push_back(pass);
  }
  EXPECT_EQ(matching.size(), 1u) << "the screenshot " << screenshot_
                                 << " is none of the capture tool's frames " << markedFrom - 1 << " to "
                                 << markedTo;
}

TEST_F(RecordingTest, OneChangedEventDepartsAtTheFirstCheckAfterIt) {
  ASSERT_NO_FATAL_FAILURE(RecordARun());
  std::vector<RecordingLine> lines = PassLines(text_);
  std::uint64_t changedPass = 0;
  std::uint64_t checkedPass = 0;
  std::ostringstream changed;
  changed << text_.substr(0, text_.find('\n', text_.find('\n') + 1) + 1);
  for (RecordingLine& line : lines) {
    if (changedPass == 0 && HoldsEvent(line.text, "+left")) {
      changedPass = line.pass;
      line.text.replace(line.text.find("+left"), 5, "+right");
    } else if (changedPass != 0 && checkedPass == 0 && line.check) {
      checkedPass = line.pass;
    }
    changed << line.text << '\n';
  }
  ASSERT_NE(changedPass, 0u) << text_;
  ASSERT_NE(checkedPass, 0u) << text_;
  const std::string path = scratch_ + "/changed.rec";
  { std::ofstream(path) << changed.str(); }

  std::string errors;
  const int status = Capture({"--input", path, "--verify", "--out", scratch_ + "/changed.png"}, &errors);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << DescribeStatus(status) << "\n" << errors;
  const test_support::TextPattern departed(
      "quorvane3-capture: the replay departed from the recording after pass ([0-9]+) \\([0-9.]+ s "
      "recorded\\): "
      "the (state|picture) differs\n");
  std::vector<std::string> said;
  ASSERT_TRUE(departed.Matches(errors, &said)) << errors;
  EXPECT_EQ(std::stoull(said[1]), checkedPass) << "changed in pass " << changedPass;
}

// Without a display the demo ends with status 1 before its loop: a file of the recording's name is
// left as it was, and nothing is left beside it.
TEST_F(RecordingTest, WithoutAWindowAnEarlierFileIsUntouched) {
  const std::string folder = scratch_ + "/kept";
  std::filesystem::create_directory(folder);
  recording_ = folder + "/precious.rec";
  const std::string precious =
      "quorvane3-recording 1 size:800x600 at:0,0 depth:8 clock:1000000\nstart@1\n.\n";
  { std::ofstream(recording_) << precious; }
  ASSERT_NO_FATAL_FAILURE(StartDemoProcess(EnvironmentWithoutDisplay(), {"--record", recording_}));
  int status = 0;
  double elapsedMs = 0.0;
  ASSERT_TRUE(WaitForDemoExit(kQuitLimitMs, &status, &elapsedMs)) << "the demo was still running";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << DescribeStatus(status);
  EXPECT_EQ(ReadWholeFile(recording_), precious);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"precious.rec"});
}

// Run in another directory, as the installed launcher runs it in the one that holds its bitmaps: a
// recording named relative to where the demo was started lands there, whole, and the bitmaps are
// the ones of the directory that it runs in.
TEST_F(RecordingTest, ARelativeNameIsTakenFromWhereTheDemoStartedWhenItRunsElsewhere) {
  const std::string started = scratch_ + "/started";
  std::filesystem::create_directory(started);
  ASSERT_NO_FATAL_FAILURE(
      StartDemo(1024, 768, {"--run-in", QUORVANE_E2E_BUILD_DIR, "--record", "my run.rec"}, started));
  ASSERT_NO_FATAL_FAILURE(HoldKey("Left", 300));
  ASSERT_NO_FATAL_FAILURE(QuitWithEscape());

  const std::string text = ReadWholeFile(started + "/my run.rec");
  EXPECT_TRUE(text.starts_with("quorvane3-recording 1 ")) << text;
  EXPECT_NE(text.find("+esc"), std::string::npos) << "the run's end is not in the recording:\n" << text;
  EXPECT_FALSE(std::filesystem::exists(QUORVANE_E2E_BUILD_DIR "/my run.rec"));
  EXPECT_EQ(DemoErrors().find(".bmp"), std::string::npos) << DemoErrors();
}

// A second demo recording into the file that a running one records into is refused at once, with
// one line and status 1, before its window opens; the first records on, and its file holds its run
// whole, which the capture tool replays with every check.
TEST_F(RecordingTest, ASecondDemoRecordingIntoTheSameFileIsRefused) {
  recording_ = scratch_ + "/shared.rec";
  ASSERT_NO_FATAL_FAILURE(StartDemo(1024, 768, {"--record", recording_}));
  const auto deadline = steady_clock::now() + milliseconds(kCaptureLimitMs);
  while (PassLines(ReadWholeFile(recording_)).empty()) {
    ASSERT_LT(steady_clock::now(), deadline) << "no pass reached the recording while the demo ran";
    std::this_thread::sleep_for(milliseconds(50));
  }
  std::string output;
  std::string errors;
  const int second = RunCommand({QUORVANE_E2E_DEMO, "--record", recording_}, EnvironmentWithDisplay(),
                                scratch_, kCaptureLimitMs, &output, &errors);
  EXPECT_TRUE(WIFEXITED(second) && WEXITSTATUS(second) == 1) << DescribeStatus(second) << "\n" << errors;
  EXPECT_EQ(errors,
            "quorvane3: cannot record into \"" + recording_ + "\": another quorvane3 is recording into it\n");
  ASSERT_NO_FATAL_FAILURE(HoldKey("Left", 300));
  ASSERT_NO_FATAL_FAILURE(QuitWithEscape());

  const std::string text = ReadWholeFile(recording_);
  ASSERT_TRUE(text.starts_with("quorvane3-recording 1 ")) << text;
  EXPECT_EQ(text.find("quorvane3-recording", 1), std::string::npos) << text;
  EXPECT_NE(text.find("+esc"), std::string::npos) << "the run's end is not in the recording:\n" << text;
  const int status = Capture({"--input", recording_, "--verify"}, &errors);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << DescribeStatus(status) << "\n" << errors;
  EXPECT_NE(errors.find("checks held"), std::string::npos) << errors;
  EXPECT_EQ(errors.find("cut off"), std::string::npos) << errors;
}

// Under a limit on the size of the files it writes (ulimit -f), a recording that reaches the limit
// says so at once, in one line naming the file and the reason, and the demo runs on: the signal
// that such a write raises does not end it. The file stops growing at its last whole batch of
// lines, which the capture tool replays; the demo ends with status 1 without saying it again.
TEST_F(RecordingTest, AFileSizeLimitStopsTheRecordingAndTheDemoRunsOn) {
  constexpr std::size_t kLimit = 8192;
  launcher_ = {"prlimit", "--fsize=" + std::to_string(kLimit)};
  recording_ = scratch_ + "/limited.rec";
  ASSERT_NO_FATAL_FAILURE(StartDemo(1024, 768, {"--record", recording_}));
  ASSERT_NO_FATAL_FAILURE(HoldKey("Left", 300));
  const auto deadline = steady_clock::now() + milliseconds(30000);
  while (DemoErrors().empty() && DemoRunning()) {
    ASSERT_LT(steady_clock::now(), deadline) << "the recording never reached the limit";
    std::this_thread::sleep_for(milliseconds(50));
  }
  ASSERT_TRUE(DemoRunning()) << "the demo ended; it printed:\n" << DemoErrors();
  const std::string said =
      "quorvane3: the recording \"" + recording_ + "\" stops here: File too large; what it holds replays\n";
  EXPECT_EQ(DemoErrors(), said);
  const std::string kept = ReadWholeFile(recording_);
  ASSERT_NO_FATAL_FAILURE(HoldKey("Right", 300));
  ASSERT_NO_FATAL_FAILURE(RequestEnd(EndRequest::Escape));
  int status = 0;
  double elapsedMs = 0.0;
  ASSERT_TRUE(WaitForDemoExit(kQuitLimitMs, &status, &elapsedMs)) << "the demo did not end on Escape";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << DescribeStatus(status) << "\n"
                                                             << DemoErrors();
  EXPECT_EQ(DemoErrors(), said);
  EXPECT_EQ(ReadWholeFile(recording_), kept);
  EXPECT_LT(kept.size(), kLimit);
  ASSERT_TRUE(kept.ends_with('\n')) << kept;

  std::string errors;
  status = Capture({"--input", recording_, "--verify"}, &errors);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << DescribeStatus(status) << "\n" << errors;
  EXPECT_EQ(errors.find("cut off"), std::string::npos) << errors;
}

}  // namespace
}  // namespace e2e
