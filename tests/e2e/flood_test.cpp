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

class EndAfterABurstTest : public DemoWindowFixture, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndAfterABurstTest, TheRequestIsNotLostBehindTheTaps) {
  ASSERT_NO_FATAL_FAILURE(StartDemo());
  ASSERT_NO_FATAL_FAILURE(Xdotool(Taps("Left", 2000)));
  ASSERT_TRUE(DemoRunning()) << DemoErrors();

  ASSERT_NO_FATAL_FAILURE(RequestEnd(GetParam().by));
  ASSERT_NO_FATAL_FAILURE(ExpectClosed(kWatchdogMs, GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(Requests, EndAfterABurstTest,
                         ::testing::Values(EndCase{"Escape", EndRequest::Escape},
                                           EndCase{"CloseButton", EndRequest::CloseButton},
                                           EndCase{"SIGTERM", EndRequest::Terminate},
                                           EndCase{"SIGINT", EndRequest::Interrupt},
                                           EndCase{"SIGHUP", EndRequest::HangUp}),
                         [](const ::testing::TestParamInfo<EndCase>& info) { return info.param.name; });

// 100,000 taps sent to the window at once: the window system's own handling of key releases looks
// through every event that waits for each one, so taking them all holds up one pass of the loop
// for minutes. SIGINT, SIGTERM and SIGHUP end the demo all the same, with status 0; a second
// signal, while the first one's close waits, ends it at once with the status of a process that
// the signal ended.
class SignalDuringAFloodTest : public DemoWindowFixture, public ::testing::WithParamInterface<EndCase> {};

TEST_P(SignalDuringAFloodTest, EndsTheDemoThoughThePassIsHeldUp) {
  ASSERT_NO_FATAL_FAILURE(StartDemo());
  SendKeyTaps(x_, window_, "Left", 100000);
  ASSERT_NO_FATAL_FAILURE(RequestEnd(GetParam().by));
  ASSERT_NO_FATAL_FAILURE(ExpectClosed(kWatchdogMs, GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalDuringAFloodTest,
                         ::testing::Values(EndCase{"SIGTERM", EndRequest::Terminate},
                                           EndCase{"SIGINT", EndRequest::Interrupt},
                                           EndCase{"SIGHUP", EndRequest::HangUp}),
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
