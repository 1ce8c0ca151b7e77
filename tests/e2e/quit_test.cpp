// Ending the demo: Escape, the window's close button and Alt+F4 each end it at once with status
// 0; without any display it gives up at once with status 1 and says why on stderr, in the
// set-up's words and then in plain ones.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <map>
#include <ostream>
#include <string>

#include "child_process.h"
#include "demo_window_fixture.h"

namespace e2e {
namespace {

class QuitTest : public DemoWindowFixture, public ::testing::WithParamInterface<EndCase> {};

TEST_P(QuitTest, EndsAtOnceWithStatusZero) {
  ASSERT_NO_FATAL_FAILURE(StartDemo());
  ASSERT_TRUE(DemoRunning()) << DemoErrors();
  ASSERT_NO_FATAL_FAILURE(RequestEnd(GetParam().by));
  ASSERT_NO_FATAL_FAILURE(ExpectClosed(kQuitLimitMs, GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(Requests, QuitTest,
                         ::testing::Values(EndCase{"Escape", EndRequest::Escape},
                                           EndCase{"CloseButton", EndRequest::CloseButton},
                                           EndCase{"AltF4", EndRequest::AltF4}),
                         [](const ::testing::TestParamInfo<EndCase>& info) { return info.param.name; });

struct NoDisplayCase {
  const char* name;
  const char* display;  // DISPLAY, or null for none
  const char* reason;   // the line after the set-up's message
};

// Test names and messages show the case by its name.
void PrintTo(const NoDisplayCase& value, std::ostream* out) { *out << value.name; }

class NoDisplayTest : public DemoWindowFixture, public ::testing::WithParamInterface<NoDisplayCase> {};

TEST_P(NoDisplayTest, GivesUpWithStatusOneAndSaysWhy) {
  std::map<std::string, std::string> environment = EnvironmentWithoutDisplay();
  if (GetParam().display != nullptr) environment["DISPLAY"] = GetParam().display;
  ASSERT_NO_FATAL_FAILURE(StartDemoProcess(environment));
  int status = 0;
  double elapsedMs = 0.0;
  ASSERT_TRUE(WaitForDemoExit(kQuitLimitMs, &status, &elapsedMs))
      << "the demo was still running " << kQuitLimitMs << " ms after it started without a display";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1)
      << "the demo ended with " << DescribeStatus(status);
  // The set-up's own message, and after it the reason in plain words.
  const std::string errors = DemoErrors();
  const std::size_t setUp = errors.find("DXWindow::Initialize(): CreateWindow Error # ");
  const std::size_t reason = errors.find(std::string("quorvane3: ") + GetParam().reason + "\n");
  EXPECT_NE(setUp, std::string::npos) << "stderr:\n" << errors;
  EXPECT_NE(reason, std::string::npos) << "stderr:\n" << errors;
  EXPECT_LT(setUp, reason) << "stderr:\n" << errors;
  RecordProperty("exit_ms", static_cast<int>(elapsedMs));
}

INSTANTIATE_TEST_SUITE_P(
    Displays, NoDisplayTest,
    ::testing::Values(
        NoDisplayCase{"None", nullptr, "no X11 or Wayland display: set DISPLAY or WAYLAND_DISPLAY"},
        // No server listens on so high a display number.
        NoDisplayCase{"Silent", ":65000", "no X11 or Wayland display answers at DISPLAY=:65000"}),
    [](const ::testing::TestParamInfo<NoDisplayCase>& info) { return info.param.name; });

}  // namespace
}  // namespace e2e
