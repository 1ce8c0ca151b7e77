// Ending the demo after a flood of input. 2,000 taps of Left, typed as fast as xdotool types, come
// faster than the demo's loop takes messages (one per pass); a request to end that follows them
// (Escape, the close button, SIGTERM, SIGINT, SIGHUP) must still end the demo, with status 0 as
// for its close button; a second signal while it shuts down ends it at once.
// A far larger flood holds up a pass inside the window system's own event handling; a signal must
// end the demo even then. How long it takes is recorded, never asserted: the watchdog only catches
// a demo that never ends.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <ostream>
#include <string>
#include <vector>

#include "child_process.h"
#include "demo_window_fixture.h"

namespace e2e {
namespace {

// Long enough for the slowest build on a busy machine; the demo ends in well under a second.
constexpr int kWatchdogMs = 30000;

// Taps of one key, `count` times, as one xdotool command that types them without a pause.
std::vector<std::string> Taps(const std::string& key, int count) {
  std::vector<std::string> command{"key", "--delay", "0"};
  command.insert(command.end(), static_cast<std::size_t>(count), key);
  return command;
}

enum class EndBy { Escape, CloseButton, Terminate, Interrupt, HangUp };

int SignalOf(EndBy by) {
  switch (by) {
    case EndBy::Terminate:
      return SIGTERM;
    case EndBy::Interrupt:
      return SIGINT;
    default:
      return SIGHUP;
  }
}

struct EndCase {
  const char* name;
  EndBy by;
};

// Test names and messages show the case by its name.
void PrintTo(const EndCase& value, std::ostream* out) { *out << value.name; }

class FloodTest : public DemoWindowFixture {
 protected:
  // Waits for the demo to end after the request, which the watchdog says if it never does, and
  // expects the status of a demo that was closed: 0. Records how long it took.
  void ExpectEnd(const std::string& request) {
    int status = 0;
    double elapsedMs = 0.0;
    ASSERT_TRUE(WaitForDemoExit(kWatchdogMs, &status, &elapsedMs))
        << "the demo was still running " << kWatchdogMs << " ms after " << request;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the demo ended with " << DescribeStatus(status) << "; it printed:\n"
        << DemoErrors();
    RecordProperty("exit_ms", static_cast<int>(elapsedMs));
  }
};

class EndAfterABurstTest : public FloodTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndAfterABurstTest, TheRequestIsNotLostBehindTheTaps) {
  ASSERT_NO_FATAL_FAILURE(StartDemo());
  ASSERT_NO_FATAL_FAILURE(Xdotool(Taps("Left", 2000)));
  ASSERT_TRUE(DemoRunning()) << DemoErrors();

  const EndCase& end = GetParam();
  switch (end.by) {
    case EndBy::Escape:
      ASSERT_NO_FATAL_FAILURE(Xdotool({"key", "Escape"}));
      break;
    case EndBy::CloseButton:
      SendCloseRequest();
      break;
    case EndBy::Terminate:
    case EndBy::Interrupt:
    case EndBy::HangUp:
      ASSERT_EQ(kill(demo_, SignalOf(end.by)), 0);
      break;
  }
  ASSERT_NO_FATAL_FAILURE(ExpectEnd(end.name));
}

INSTANTIATE_TEST_SUITE_P(Requests, EndAfterABurstTest,
                         ::testing::Values(EndCase{"Escape", EndBy::Escape},
                                           EndCase{"CloseButton", EndBy::CloseButton},
                                           EndCase{"SIGTERM", EndBy::Terminate},
                                           EndCase{"SIGINT", EndBy::Interrupt},
                                           EndCase{"SIGHUP", EndBy::HangUp}),
                         [](const ::testing::TestParamInfo<EndCase>& info) { return info.param.name; });

// 100,000 taps sent to the window at once: the window system's own handling of key releases looks
// through every event that waits for each one, so taking them all holds up one pass of the loop
// for minutes. SIGINT, SIGTERM and SIGHUP end the demo all the same, with status 0; a second
// signal, while the first one's close waits, ends it at once with the status of a process that
// the signal ended.
class SignalDuringAFloodTest : public FloodTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(SignalDuringAFloodTest, EndsTheDemoThoughThePassIsHeldUp) {
  ASSERT_NO_FATAL_FAILURE(StartDemo());
  SendKeyTaps(x_, window_, "Left", 100000);
  const EndCase& end = GetParam();
  ASSERT_EQ(kill(demo_, SignalOf(end.by)), 0);
  ASSERT_NO_FATAL_FAILURE(ExpectEnd(end.name));
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalDuringAFloodTest,
                         ::testing::Values(EndCase{"SIGTERM", EndBy::Terminate},
                                           EndCase{"SIGINT", EndBy::Interrupt},
                                           EndCase{"SIGHUP", EndBy::HangUp}),
                         [](const ::testing::TestParamInfo<EndCase>& info) { return info.param.name; });

TEST_F(SignalDuringAFloodTest, ASecondSignalEndsTheDemoAtOnce) {
  ASSERT_NO_FATAL_FAILURE(StartDemo());
  SendKeyTaps(x_, window_, "Left", 100000);
  ASSERT_EQ(kill(demo_, SIGTERM), 0);
  ASSERT_EQ(kill(demo_, SIGINT), 0);
  int status = 0;
  double elapsedMs = 0.0;
  ASSERT_TRUE(WaitForDemoExit(kWatchdogMs, &status, &elapsedMs)) << "the demo was still running";
  // Whichever of the two the process took second ends it (pending signals are taken lowest number
  // first); the close that the first one asked for, or its deadline, would give status 0.
  EXPECT_TRUE(WIFEXITED(status) &&
              (WEXITSTATUS(status) == 128 + SIGINT || WEXITSTATUS(status) == 128 + SIGTERM))
      << "the demo ended with " << DescribeStatus(status) << "; it printed:\n"
      << DemoErrors();
}

}  // namespace
}  // namespace e2e
