// The process's one signal handler, in child processes: a clean-up and a program's response both
// run, in that order, whichever was set up first, and a signal that nothing answers still ends
// the process by itself.
#include "support/signal_handling.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

namespace {

// The pipe that the child's actions report on, one letter each.
int g_report = -1;

void CleanUp(int) { [[maybe_unused]] const ssize_t written = ::write(g_report, "c", 1); }
void Respond(int) {
  [[maybe_unused]] const ssize_t written = ::write(g_report, "r", 1);
  _exit(3);
}

enum class SetUp { kCleanUpOnly, kCleanUpFirst, kResponseFirst, kStartedIgnoring, kIgnoredLater };

struct Case {
  const char* name;
  SetUp setUp;
  const char* reported;  // what the actions reported, in order
  int exitStatus;        // -1 when the process ends by the signal
};

constexpr Case kCases[] = {
    {"a clean-up alone ends by the signal", SetUp::kCleanUpOnly, "c", -1},
    {"a response set up after the clean-up", SetUp::kCleanUpFirst, "cr", 3},
    {"a response set up before the clean-up", SetUp::kResponseFirst, "cr", 3},
    {"a signal ignored from the start", SetUp::kStartedIgnoring, "", 0},
    {"a signal ignored after the clean-up", SetUp::kIgnoredLater, "", 0},
};

// Runs the set-up in a child, sends it the signal, and gives back what it reported and its wait
// status.
std::string RunChild(SetUp setUp, int signal, int* status) {
  int report[2];
  EXPECT_EQ(::pipe(report), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(report[0]);
    g_report = report[1];
    std::signal(signal, setUp == SetUp::kStartedIgnoring ? SIG_IGN : SIG_DFL);
    if (setUp == SetUp::kResponseFirst) support::RespondToSignal(signal, &Respond);
    support::AddCleanUpOnSignal(&CleanUp);
    if (setUp == SetUp::kCleanUpFirst) support::RespondToSignal(signal, &Respond);
    if (setUp == SetUp::kIgnoredLater) support::IgnoreSignal(signal);
    ::raise(signal);
    _exit(0);
  }
  ::close(report[1]);
  std::string reported;
  char letter = 0;
  while (::read(report[0], &letter, 1) == 1) reported += letter;
  ::close(report[0]);
  ::waitpid(child, status, 0);
  return reported;
}

TEST(SignalHandlingTest, CleanUpsGoFirstWhateverTheOrderOfSetUp) {
  for (const Case& test : kCases) {
    for (const int signal : {SIGHUP, SIGINT, SIGTERM}) {
      SCOPED_TRACE(std::string(test.name) + ", " + strsignal(signal));
      int status = 0;
      EXPECT_EQ(RunChild(test.setUp, signal, &status), test.reported);
      if (test.exitStatus < 0) {
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "wait status " << status;
      } else {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == test.exitStatus) << "wait status " << status;
      }
    }
  }
}

}  // namespace
