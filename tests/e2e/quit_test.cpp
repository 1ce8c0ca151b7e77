// Ending the demo: Escape, the window's close button and Alt+F4 each end it at once with status
// 0; without any display it gives up at once with status 1 and says why on stderr, in the
// set-up's words and then in plain ones.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <ostream>

#include "child_process.h"
#include "demo_window_fixture.h"

namespace e2e {
namespace {

enum class QuitBy { Escape, CloseButton, AltF4 };

struct QuitCase {
  const char* name;
  QuitBy by;
};

// Test names and messages show the case by its name.
void PrintTo(const QuitCase& value, std::ostream* out) { *out << value.name; }

class QuitTest : public DemoWindowFixture, public ::testing::WithParamInterface<QuitCase> {};

TEST_P(QuitTest, EndsAtOnceWithStatusZero) {
  ASSERT_NO_FATAL_FAILURE(StartDemo());
  ASSERT_TRUE(DemoRunning()) << DemoErrors();

  switch (GetParam().by) {
    case QuitBy::Escape:
      ASSERT_NO_FATAL_FAILURE(Xdotool({"key", "Escape"}));
      break;
    case QuitBy::CloseButton:
      SendCloseRequest();
      break;
    case QuitBy::AltF4:
      ASSERT_NO_FATAL_FAILURE(Xdotool({"key", "alt+F4"}));
      break;
  }

  int status = 0;
  double elapsedMs = 0.0;
  ASSERT_TRUE(WaitForDemoExit(kQuitLimitMs, &status, &elapsedMs))
      << "the demo was still running " << kQuitLimitMs << " ms after the request";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the demo ended with " << DescribeStatus(status) << "; it printed:\n"
      << DemoErrors();
  RecordProperty("exit_ms", static_cast<int>(elapsedMs));
}

INSTANTIATE_TEST_SUITE_P(Requests, QuitTest,
                         ::testing::Values(QuitCase{"Escape", QuitBy::Escape},
                                           QuitCase{"CloseButton", QuitBy::CloseButton},
                                           QuitCase{"AltF4", QuitBy::AltF4}),
                         [](const ::testing::TestParamInfo<QuitCase>& info) { return info.param.name; });

using NoDisplayTest = DemoWindowFixture;

TEST_F(NoDisplayTest, GivesUpWithStatusOneAndSaysWhy) {
  ASSERT_NO_FATAL_FAILURE(StartDemoProcess(EnvironmentWithoutDisplay()));
  int status = 0;
  double elapsedMs = 0.0;
  ASSERT_TRUE(WaitForDemoExit(kQuitLimitMs, &status, &elapsedMs))
      << "the demo was still running " << kQuitLimitMs << " ms after it started without a display";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1)
      << "the demo ended with " << DescribeStatus(status);
  // The set-up's own message, and after it the reason in plain words.
  const std::string errors = DemoErrors();
  const std::size_t setUp = errors.find("CreateWindow Error # ");
  const std::size_t reason = errors.find("quorvane3: no X11 or Wayland display: set DISPLAY");
  EXPECT_NE(setUp, std::string::npos) << "stderr:\n" << errors;
  EXPECT_NE(reason, std::string::npos) << "stderr:\n" << errors;
  EXPECT_LT(setUp, reason) << "stderr:\n" << errors;
  EXPECT_TRUE(errors.ends_with("\n")) << "stderr:\n" << errors;
  RecordProperty("exit_ms", static_cast<int>(elapsedMs));
}

}  // namespace
}  // namespace e2e
