// Files that could stop the demo: FIFOs under the names of its bitmaps and of its log. The demo
// must refuse each without waiting on it, name it in full on stderr, run on, and quit on Escape.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>

#include "child_process.h"
#include "demo_window_fixture.h"

namespace e2e {
namespace {

using HostileFilesTest = DemoWindowFixture;

TEST_F(HostileFilesTest, FifosAreRefusedAndTheDemoRunsOn) {
  const std::string work = scratch_ + "/work";
  ASSERT_EQ(mkdir(work.c_str(), 0700), 0);
  for (const char* name : {"tiles.bmp", "font.bmp", "debug.log"})
    ASSERT_EQ(mkfifo((work + "/" + name).c_str(), 0600), 0) << name;

  ASSERT_NO_FATAL_FAILURE(StartDemo(1024, 768, {}, work));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_TRUE(DemoRunning()) << "the demo ended; it printed:\n" << DemoErrors();
  ASSERT_NO_FATAL_FAILURE(Xdotool({"key", "Escape"}));
  int status = 0;
  double elapsedMs = 0.0;
  ASSERT_TRUE(WaitForDemoExit(kQuitLimitMs, &status, &elapsedMs))
      << "the demo did not end after Escape; it printed:\n"
      << DemoErrors();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the demo ended with " << DescribeStatus(status) << "; it printed:\n"
      << DemoErrors();

  const std::string errors = DemoErrors();
  for (const std::string& line : {work + "/tiles.bmp: cannot load bitmap: not a regular file\n",
                                  work + "/font.bmp: cannot load bitmap: not a regular file\n",
                                  work + "/debug.log: not a regular file; no log is kept\n"})
    EXPECT_NE(errors.find(line), std::string::npos) << "no line \"" << line << "\" in:\n" << errors;
  for (const char* name : {"tiles.bmp", "font.bmp", "debug.log"}) {
    struct stat status {};
    ASSERT_EQ(lstat((work + "/" + name).c_str(), &status), 0) << name;
    EXPECT_TRUE(S_ISFIFO(status.st_mode)) << name << " was replaced";
  }
}

// Descriptors 0 to 2 that the demo is started without are never taken by a file or a connection
// of its own: the line about a missing bitmap, meant for a closed stderr, goes nowhere (not into
// its log, not into its connection to the X server), and the demo runs on and quits on Escape.
class ClosedStreamsTest : public DemoWindowFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(ClosedStreamsTest, AreNeverTakenOver) {
  const std::string work = scratch_ + "/work";
  ASSERT_EQ(mkdir(work.c_str(), 0700), 0);
  ASSERT_EQ(symlink(QUORVANE_E2E_FONT, (work + "/font.bmp").c_str()), 0);  // and no tiles.bmp
  launcher_ = {"sh", "-c", std::string("exec \"$@\" ") + GetParam(), "sh"};
  ASSERT_NO_FATAL_FAILURE(StartDemo(1024, 768, {}, work));
  ASSERT_NO_FATAL_FAILURE(QuitWithEscape());
  struct stat log {};
  ASSERT_EQ(stat((work + "/debug.log").c_str(), &log), 0);
  EXPECT_EQ(log.st_size, 0) << ReadWholeFile(work + "/debug.log");
}

INSTANTIATE_TEST_SUITE_P(Closed, ClosedStreamsTest, ::testing::Values("2>&-", "<&- >&- 2>&-"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return info.index == 0 ? std::string("Stderr") : std::string("AllThree");
                         });

}  // namespace
}  // namespace e2e
