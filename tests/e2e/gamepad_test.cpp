// Gamepads in the real window: a virtual pad (SDL's virtual joystick, in the tests' own build of
// the demo) plugged in while the demo runs steers the worm with its d-pad and its stick, repeating
// while held, in a recorded run that the capture tool replays with every check; pulled out while
// it holds Left, it releases Left; Back quits as Escape does.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "demo_window_fixture.h"
#include "recording_lines.h"

namespace e2e {
namespace {

using std::chrono::milliseconds;

// SDL's game controller buttons and axes, as the pad's commands name them.
constexpr int kButtonBack = 4;
constexpr int kButtonDpadLeft = 13;
constexpr int kAxisLeftX = 0;
constexpr int kAxisLeftY = 1;

class GamepadTest : public DemoWindowFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(DemoWindowFixture::SetUp());
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
    demoInheritedFd_ = fds[0];
    commands_ = fds[1];
    demoProgram_ = QUORVANE_E2E_PAD_DEMO;
    demoEnvironment_["QUORVANE_E2E_PAD_FD"] = std::to_string(fds[0]);
    recording_ = scratch_ + "/pad.rec";
  }
  void TearDown() override {
    close(commands_);
    close(demoInheritedFd_);
    DemoWindowFixture::TearDown();
  }

  // Hands the pad a command and waits until the demo's pad has carried it out. Use with
  // ASSERT_NO_FATAL_FAILURE.
  void Pad(const std::string& command) {
    const std::string line = command + "\n";
    ASSERT_EQ(write(commands_, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    const std::string answer = "pad: " + line;
    const auto deadline = std::chrono::steady_clock::now() + milliseconds(5000);
    while (DemoOutput().find(answer, answered_) == std::string::npos) {
      ASSERT_EQ(DemoOutput().find("pad: failed", answered_), std::string::npos) << DemoOutput();
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the pad never carried out " << command;
      std::this_thread::sleep_for(milliseconds(10));
    }
    answered_ = DemoOutput().find(answer, answered_) + answer.size();
  }
  void Hold(const std::string& press, const std::string& release, int heldMs) {
    ASSERT_NO_FATAL_FAILURE(Pad(press));
    std::this_thread::sleep_for(milliseconds(heldMs));
    ASSERT_NO_FATAL_FAILURE(Pad(release));
    std::this_thread::sleep_for(milliseconds(150));
  }

  // The demo started recording, with the pad plugged in. Use with ASSERT_NO_FATAL_FAILURE.
  void StartWithPad() {
    ASSERT_NO_FATAL_FAILURE(StartDemo(1024, 768, {"--record", recording_}));
    std::this_thread::sleep_for(milliseconds(200));
    ASSERT_NO_FATAL_FAILURE(Pad("plug"));
    std::this_thread::sleep_for(milliseconds(200));
  }

  // The recording's events in order, from the passes' lines.
  std::vector<std::string> Events() const {
    std::vector<std::string> events;
    for (const RecordingLine& line : PassLines(ReadWholeFile(recording_))) {
      if (line.check) continue;
      std::string text = line.text;
      const std::size_t star = text.find('*');
      if (star != std::string::npos) text = text.substr(star + 1);
      for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find(';', start), text.size());
        const std::string part = text.substr(start, end - start);
        if (!part.empty() && (part[0] == '+' || part[0] == '-' || part[0] == '~')) events.push_back(part);
        start = end + 1;
      }
    }
    return events;
  }

  // The capture tool replays the recording with every check holding. Use with ASSERT_NO_FATAL_FAILURE.
  void ExpectReplayed() {
    std::string output;
    std::string errors;
    const int status = RunCommand({QUORVANE_E2E_CAPTURE, "--input", recording_, "--verify"},
                                  EnvironmentWithoutDisplay(), scratch_, 60000, &output, &errors);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << DescribeStatus(status) << "\n" << errors;
    EXPECT_NE(errors.find("checks held"), std::string::npos) << errors;
    std::size_t checks = 0;
    for (const RecordingLine& line : PassLines(ReadWholeFile(recording_))) checks += line.check ? 1 : 0;
    EXPECT_GE(checks, 2u);
    EXPECT_EQ(errors, "quorvane3-capture: " + std::to_string(checks) + " of the input's " +
                          std::to_string(checks) + " checks held\n");
  }

  int commands_ = -1;
  std::size_t answered_ = 0;
  std::string recording_;
};

std::size_t Count(const std::vector<std::string>& events, const std::string& event) {
  return static_cast<std::size_t>(std::count(events.begin(), events.end(), event));
}

TEST_F(GamepadTest, TheDpadAndTheStickSteerInARunThatReplaysWithEveryCheck) {
  ASSERT_NO_FATAL_FAILURE(StartWithPad());
  // The d-pad's Left, held past the first repeat; the stick up, then right past a repeat.
  ASSERT_NO_FATAL_FAILURE(Hold("button " + std::to_string(kButtonDpadLeft) + " 1",
                               "button " + std::to_string(kButtonDpadLeft) + " 0", 800));
  ASSERT_NO_FATAL_FAILURE(Hold("axis " + std::to_string(kAxisLeftY) + " -32768",
                               "axis " + std::to_string(kAxisLeftY) + " 0", 200));
  ASSERT_NO_FATAL_FAILURE(Hold("axis " + std::to_string(kAxisLeftX) + " 30000",
                               "axis " + std::to_string(kAxisLeftX) + " 0", 700));
  // Back is Escape.
  ASSERT_NO_FATAL_FAILURE(Pad("button " + std::to_string(kButtonBack) + " 1"));
  ASSERT_NO_FATAL_FAILURE(ExpectClosed(kQuitLimitMs, "Back"));

  const std::vector<std::string> events = Events();
  std::string all;
  for (const std::string& event : events) all += event + " ";
  EXPECT_EQ(Count(events, "+left"), 1u) << all;
  EXPECT_GE(Count(events, "~left"), 3u) << all;
  EXPECT_EQ(Count(events, "-left"), 1u) << all;
  EXPECT_EQ(Count(events, "+up"), 1u) << all;
  EXPECT_EQ(Count(events, "-up"), 1u) << all;
  EXPECT_EQ(Count(events, "+right"), 1u) << all;
  EXPECT_GE(Count(events, "~right"), 1u) << all;
  EXPECT_EQ(Count(events, "-right"), 1u) << all;
  EXPECT_EQ(Count(events, "+esc"), 1u) << all;
  ASSERT_NO_FATAL_FAILURE(ExpectReplayed());
}

TEST_F(GamepadTest, APadPulledOutWhileLeftIsHeldLeavesNoKeyHeld) {
  ASSERT_NO_FATAL_FAILURE(StartWithPad());
  ASSERT_NO_FATAL_FAILURE(Pad("button " + std::to_string(kButtonDpadLeft) + " 1"));
  std::this_thread::sleep_for(milliseconds(300));
  ASSERT_NO_FATAL_FAILURE(Pad("unplug"));
  std::this_thread::sleep_for(milliseconds(700));
  // Plugged in again, the pad steers again, from nothing held.
  ASSERT_NO_FATAL_FAILURE(Pad("plug"));
  std::this_thread::sleep_for(milliseconds(200));
  ASSERT_NO_FATAL_FAILURE(Hold("axis " + std::to_string(kAxisLeftX) + " -32768",
                               "axis " + std::to_string(kAxisLeftX) + " 0", 100));
  ASSERT_NO_FATAL_FAILURE(QuitWithEscape());

  const std::vector<std::string> events = Events();
  std::string all;
  for (const std::string& event : events) all += event + " ";
  // Left pressed by the d-pad and released as the pad went, with no repeat after the release;
  // then pressed and released by the stick of the pad plugged in again.
  std::vector<std::string> left;
  for (const std::string& event : events)
    if (event == "+left" || event == "-left") left.push_back(event);
  EXPECT_EQ(left, (std::vector<std::string>{"+left", "-left", "+left", "-left"})) << all;
  const auto released = std::find(events.begin(), events.end(), "-left");
  const auto again = std::find(released, events.end(), "+left");
  EXPECT_EQ(std::find(released, again, "~left"), again)
      << "Left repeated after the pad was pulled out: " << all;
  ASSERT_NO_FATAL_FAILURE(ExpectReplayed());
}

}  // namespace
}  // namespace e2e
