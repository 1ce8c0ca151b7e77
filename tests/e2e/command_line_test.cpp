// The demo's command line, run as a user runs it: help and version on stdout with status 0, a
// misuse named on stderr with the usage line and status 2, and none of them opening a window or
// touching a file. They run without any display, where an attempt at a window would fail with
// status 1.

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <ostream>
#include <string>
#include <vector>

#include "child_process.h"
#include "demo_window_fixture.h"

namespace e2e {
namespace {

constexpr char kUsagePrefix[] = "usage: quorvane3 ";

struct CommandCase {
  const char* name;
  std::vector<std::string> arguments;
  int status;
  std::string output;  // stdout in full, or, ending in "...", how it starts
  std::string error;   // the first line of stderr
};

// Test names and messages show the case by its name.
void PrintTo(const CommandCase& value, std::ostream* out) { *out << value.name; }

bool Matches(const std::string& text, const std::string& expected) {
  if (expected.ends_with("...")) return text.starts_with(expected.substr(0, expected.size() - 3));
  return text == expected;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

bool IsEmptyDirectory(const std::string& path) {
  DIR* directory = opendir(path.c_str());
  if (directory == nullptr) return false;
  int entries = 0;
  while (const dirent* entry = readdir(directory))
    if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..") ++entries;
  closedir(directory);
  return entries == 0;
}

class CommandLineTest : public DemoWindowFixture, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(CommandLineTest, AnswersWithoutAWindowOrAFile) {
  const CommandCase& test = GetParam();
  const std::string workingDirectory = scratch_ + "/work";
  ASSERT_EQ(mkdir(workingDirectory.c_str(), 0700), 0);
  ASSERT_NO_FATAL_FAILURE(StartDemoProcess(EnvironmentWithoutDisplay(), test.arguments, workingDirectory));
  int status = 0;
  double elapsedMs = 0.0;
  ASSERT_TRUE(WaitForDemoExit(kQuitLimitMs, &status, &elapsedMs)) << "the demo was still running";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == test.status)
      << "the demo ended with " << DescribeStatus(status) << "; it printed:\n"
      << DemoErrors();
  EXPECT_TRUE(Matches(DemoOutput(), test.output)) << "stdout:\n" << DemoOutput();
  const std::vector<std::string> errors = Lines(DemoErrors());
  if (test.error.empty()) {
    EXPECT_TRUE(errors.empty()) << "stderr:\n" << DemoErrors();
  } else {
    // The offending argument on one line, then the usage line, and nothing else.
    ASSERT_EQ(errors.size(), 2u) << "stderr:\n" << DemoErrors();
    EXPECT_EQ(errors[0], test.error);
    EXPECT_TRUE(errors[1].starts_with(kUsagePrefix)) << errors[1];
  }
  EXPECT_TRUE(IsEmptyDirectory(workingDirectory)) << "the demo created a file in its working directory";
}

const std::string kVersion = std::string("quorvane3 ") + QUORVANE_E2E_VERSION + "\n";

INSTANTIATE_TEST_SUITE_P(
    Requests, CommandLineTest,
    ::testing::Values(
        CommandCase{"Help", {"--help"}, 0, std::string(kUsagePrefix) + "...", ""},
        CommandCase{"ShortHelp", {"-h"}, 0, std::string(kUsagePrefix) + "...", ""},
        CommandCase{"HelpAfterOptions", {"--scale", "2", "--help"}, 0, std::string(kUsagePrefix) + "...", ""},
        // Answered without going into the directory to run in, which need not be there.
        CommandCase{"HelpToRunElsewhere",
                    {"--run-in", "/nonexistent", "--help"},
                    0,
                    std::string(kUsagePrefix) + "...",
                    ""},
        CommandCase{"RunInTwice",
                    {"--run-in", ".", "--run-in", "/tmp"},
                    2,
                    "",
                    "quorvane3: unknown option \"--run-in\""},
        CommandCase{"Version", {"--version"}, 0, kVersion, ""},
        CommandCase{"PrintConfig", {"--print-config"}, 0, "# The keys of quorvane3's window...", ""},
        CommandCase{"ConfigWithoutFile", {"--config="}, 2, "", "quorvane3: --config needs a file"},
        CommandCase{"UnknownOption", {"--bogus"}, 2, "", "quorvane3: unknown option \"--bogus\""},
        CommandCase{"StrayArgument", {"tiles.bmp"}, 2, "", "quorvane3: unexpected argument \"tiles.bmp\""},
        CommandCase{"MissingValue", {"--size"}, 2, "", "quorvane3: --size needs a value"},
        CommandCase{"ScaleTooLarge",
                    {"--scale", "5"},
                    2,
                    "",
                    "quorvane3: bad value \"5\" for --scale: give a whole number from 1 to 4"},
        CommandCase{"SizeTooLarge",
                    {"--size=16385x600"},
                    2,
                    "",
                    "quorvane3: bad value \"16385x600\" for --size: give WxH, each side from 1 to 16384"},
        CommandCase{"RecordAndPlay",
                    {"--record", "run.rec", "--play", "run.rec"},
                    2,
                    "",
                    "quorvane3: --record and --play do not go together"},
        CommandCase{"TimedemoWithoutPlay", {"--timedemo"}, 2, "", "quorvane3: --timedemo needs --play FILE"},
        CommandCase{"ControlBytes",
                    {"--\x1B]0;title\x07\n"},
                    2,
                    "",
                    "quorvane3: unknown option \"--\\x1B]0;title\\x07\\x0A\""}),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return info.param.name; });

using HelpTest = DemoWindowFixture;

// The help names every option, each on a line of its own.
TEST_F(HelpTest, ListsEveryOption) {
  ASSERT_NO_FATAL_FAILURE(StartDemoProcess(EnvironmentWithoutDisplay(), {"--help"}));
  int status = 0;
  double elapsedMs = 0.0;
  ASSERT_TRUE(WaitForDemoExit(kQuitLimitMs, &status, &elapsedMs));
  const std::vector<std::string> lines = Lines(DemoOutput());
  for (const char* option :
       {"--size WxH", "--scale N", "--config FILE", "--print-config", "-h, --help", "--version"}) {
    int found = 0;
    for (const std::string& line : lines)
      if (line.starts_with(std::string("  ") + option + " ")) ++found;
    EXPECT_EQ(found, 1) << option << " in:\n" << DemoOutput();
  }
}

// Help that cannot be written (a full disk) is an error, not a success.
TEST_F(HelpTest, ThatCannotBeWrittenFails) {
  ChildSetup setup;
  setup.arguments = {QUORVANE_E2E_DEMO, "--help"};
  setup.environment = EnvironmentWithoutDisplay();
  setup.stdoutPath = "/dev/full";
  setup.stderrPath = scratch_ + "/demo.err";
  std::string reason;
  const pid_t demo = StartChild(setup, &reason);
  ASSERT_GT(demo, 0) << reason;
  int status = 0;
  ASSERT_TRUE(WaitForChild(demo, kQuitLimitMs, &status));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << DescribeStatus(status);
  const std::vector<std::string> errors = Lines(DemoErrors());
  ASSERT_EQ(errors.size(), 1u) << DemoErrors();
  EXPECT_TRUE(errors[0].starts_with("quorvane3: cannot write to standard output: ")) << errors[0];
}

}  // namespace
}  // namespace e2e
