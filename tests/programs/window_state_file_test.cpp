/*
 * Checks how the player window's size, place, scale and fullscreen flag survive from one run to
 * the next as a small text file. The path is derived from two folder arguments, the text form is
 * tested in memory in both directions, and the last tests go through real files in a scratch
 * directory. Parsing and reading report a refusal as a short reason, which the tests compare word
 * for word, so rewording a message means changing the tables here.
 */
#include "programs/quorvane3/window_state_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "scratch_directory.h"

namespace {

using demo::WindowState;

// The second argument is used only when it is an absolute path; null or the relative "state" falls
// back to .local/state under the first. With no absolute folder in either, the path is empty
// instead of relative to the working directory.
TEST(WindowStateFileTest, WhereTheFileIs) {
  EXPECT_EQ(demo::WindowStatePath("/home/u", nullptr), "/home/u/.local/state/quorvane3/window");
  EXPECT_EQ(demo::WindowStatePath("/home/u", "/state"), "/state/quorvane3/window");
  EXPECT_EQ(demo::WindowStatePath("/home/u", "state"), "/home/u/.local/state/quorvane3/window");
  EXPECT_EQ(demo::WindowStatePath(nullptr, ""), "");
  EXPECT_EQ(demo::WindowStatePath("home", nullptr), "");
}

TEST(WindowStateFileTest, TheTextReadsBack) {
  // The third state sits at the limits: the smallest and largest side, 1 and 16384, the farthest
  // place in both signs, and the largest scale, 4.
  const WindowState states[] = {
      {800, 600, 0, 0, 1, false},
      {1600, 1200, -1920, 80, 2, true},
      {1, 16384, demo::kFarthestPlace, -demo::kFarthestPlace, 4, false},
  };
  for (const WindowState& state : states) {
    const std::string text = demo::WindowStateText(state);
    SCOPED_TRACE(text);
    WindowState read;
    std::string why;
    ASSERT_TRUE(demo::ParseWindowState(text, &read, &why)) << why;
    EXPECT_EQ(read, state);
  }
  // The loop above would still pass if writer and reader changed together, so the exact text is
  // pinned here too. Files already saved depend on it.
  EXPECT_EQ(demo::WindowStateText({1600, 1200, 120, -80, 2, true}),
            "quorvane3 window 1\nsize 1600x1200\nplace 120,-80\nscale 2\nfullscreen yes\n");
}

// Anything but a whole file of the lines, each once and each with a value a window can have, is
// not read.
TEST(WindowStateFileTest, ADamagedOrForeignTextIsRefused) {
  // Holds the four lines without the header, so that each case can put its own header in front.
  const std::string good = "size 1600x1200\nplace 120,80\nscale 2\nfullscreen no\n";
  struct Case {
    std::string text;
    std::string why;
  };
  // The header counts only with its newline, and missing lines are reported only when those
  // present are good. Limits are tried one step outside: 16385 fails where 16384 reads back above,
  // and scales 0 and 5 enclose the range 1 to 4. Control bytes are quoted in the reason as \x0D or
  // \x1B, which keeps it printable on one line.
  const Case cases[] = {
      {"", "not a window state file"},
      {"[keys]\nup = W\n", "not a window state file"},
      {"quorvane3 window 2\n" + good, "not a window state file"},
      {"quorvane3 window 1", "not a window state file"},
      {"quorvane3 window 1\n", "lines are missing"},
      {"quorvane3 window 1\nsize 1600x1200\nplace 120,80\nscale 2\n", "lines are missing"},
      {"quorvane3 window 1\n" + good.substr(0, good.size() - 1), "the file is cut short"},
      {"quorvane3 window 1\n" + good + "scale 2\n", "a bad line \"scale 2\""},
      {"quorvane3 window 1\n" + good + "\n", "a bad line \"\""},
      {"quorvane3 window 1\n" + good + "colour red\n", "a bad line \"colour red\""},
      {"quorvane3 window 1\nsize 0x1200\nplace 120,80\nscale 2\nfullscreen no\n",
       "a bad line \"size 0x1200\""},
      {"quorvane3 window 1\nsize 16385x1\nplace 120,80\nscale 2\nfullscreen no\n",
       "a bad line \"size 16385x1\""},
      {"quorvane3 window 1\nsize 800x600\nplace 1048577,0\nscale 2\nfullscreen no\n",
       "a bad line \"place 1048577,0\""},
      {"quorvane3 window 1\nsize 800x600\nplace --5,0\nscale 2\nfullscreen no\n",
       "a bad line \"place --5,0\""},
      {"quorvane3 window 1\nsize 800x600\nplace 5\nscale 2\nfullscreen no\n", "a bad line \"place 5\""},
      {"quorvane3 window 1\nsize 800x600\nplace 5, 6\nscale 2\nfullscreen no\n", "a bad line \"place 5, 6\""},
      {"quorvane3 window 1\nsize 800x600\nplace 5,6\nscale 5\nfullscreen no\n", "a bad line \"scale 5\""},
      {"quorvane3 window 1\nsize 800x600\nplace 5,6\nscale 0\nfullscreen no\n", "a bad line \"scale 0\""},
      {"quorvane3 window 1\nsize 800x600\nplace 5,6\nscale 1\nfullscreen 1\n", "a bad line \"fullscreen 1\""},
      {"quorvane3 window 1\nsize  800x600\nplace 5,6\nscale 1\nfullscreen no\n",
       "a bad line \"size  800x600\""},
      {"quorvane3 window 1\r\nsize 800x600\nplace 5,6\nscale 1\nfullscreen no\n", "not a window state file"},
      {"quorvane3 window 1\nsize 800x600\r\nplace 5,6\nscale 1\nfullscreen no\n",
       "a bad line \"size 800x600\\x0D\""},
      {"quorvane3 window 1\n\x1B[2J\n", "a bad line \"\\x1B[2J\""},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(::testing::PrintToString(test.text));
    // Starts from values that are valid but unlike those in the cases, so that a parser storing
    // fields before it has accepted the whole text is caught by the last check.
    WindowState read{7, 7, 7, 7, 3, true};
    std::string why;
    EXPECT_FALSE(demo::ParseWindowState(test.text, &read, &why));
    EXPECT_EQ(why, test.why);
    EXPECT_EQ(read, (WindowState{7, 7, 7, 7, 3, true}));
  }
}

class WindowStateFilesTest : public ::testing::Test {
 protected:
  std::string Read(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }
  // The framework builds a new fixture object for each test, so no test sees the files of another.
  test_common::ScratchDirectory scratch_{"window_state_test"};
};

// Written into a state folder that does not exist yet, read back; rewritten whole.
TEST_F(WindowStateFilesTest, WrittenWholeAndReadBack) {
  ASSERT_FALSE(scratch_.Path().empty());
  const std::string path = demo::WindowStatePath("/nowhere", scratch_.PathOf("state").c_str());
  const WindowState first{1600, 1200, 120, 80, 2, false};
  std::string error;
  ASSERT_TRUE(demo::WriteWindowState(path, first, &error)) << error;
  std::string problem;
  // An empty result never compares equal to a state, so this also fails when nothing was read.
  EXPECT_EQ(demo::ReadWindowState(path, &problem), first);
  EXPECT_EQ(problem, "");
  const WindowState second{800, 600, -1900, 0, 1, true};
  ASSERT_TRUE(demo::WriteWindowState(path, second, &error)) << error;
  EXPECT_EQ(demo::ReadWindowState(path, &problem), second);
  EXPECT_EQ(Read(path), demo::WindowStateText(second));
  // The folder that the demo makes is the user's alone.
  struct stat folder {};
  ASSERT_EQ(stat(scratch_.PathOf("state/quorvane3").c_str(), &folder), 0);
  EXPECT_EQ(folder.st_mode & 0777, 0700u);
}

TEST_F(WindowStateFilesTest, WhatCannotBeReadIsIgnoredWithOneLine) {
  ASSERT_FALSE(scratch_.Path().empty());
  std::ofstream(scratch_.PathOf("foreign"), std::ios::binary) << "[keys]\nup = W\n";
  // Begins with a good state and is padded past the size limit. The expected reason shows that
  // size decides: the parser would have named the first blank line as a bad line.
  std::ofstream(scratch_.PathOf("large"), std::ios::binary)
      << demo::WindowStateText({800, 600, 0, 0, 1, false})
      << std::string(demo::kLargestWindowStateFile, '\n');
  ASSERT_EQ(mkdir(scratch_.PathOf("folder").c_str(), 0700), 0);
  // Opening a FIFO for reading normally blocks until a writer comes, and none does here, so a
  // reader that just opened the path would hang this test.
  ASSERT_EQ(mkfifo(scratch_.PathOf("fifo").c_str(), 0600), 0);
  struct Case {
    std::string name;
    std::string problem;
  };
  const std::string at = scratch_.PathOf("");
  // A missing file gives no state and no message, unlike the others, which must be reported with
  // their path.
  const Case cases[] = {
      {"missing", ""},
      {"foreign", at + "foreign: not a window state file: ignored"},
      {"large", at + "large: not a window state file: ignored"},
      {"folder", at + "folder: a directory, not a window state file: ignored"},
      {"fifo", at + "fifo: a FIFO, not a window state file: ignored"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    std::string problem;
    EXPECT_EQ(demo::ReadWindowState(scratch_.PathOf(test.name), &problem), std::nullopt);
    EXPECT_EQ(problem, test.problem);
  }
}

TEST_F(WindowStateFilesTest, AFolderThatCannotTakeItIsOneLine) {
  ASSERT_FALSE(scratch_.Path().empty());
  // A regular file stands where a folder is needed, so the folders below it cannot be made.
  std::ofstream(scratch_.PathOf("file"), std::ios::binary) << "x";
  std::string error;
  EXPECT_FALSE(
      demo::WriteWindowState(scratch_.PathOf("file/quorvane3/window"), {800, 600, 0, 0, 1, false}, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(error.find('\n'), std::string::npos);
  // Here the target name itself is a directory: the write must fail and leave it in place.
  ASSERT_EQ(mkdir(scratch_.PathOf("window").c_str(), 0700), 0);
  EXPECT_FALSE(demo::WriteWindowState(scratch_.PathOf("window"), {800, 600, 0, 0, 1, false}, &error));
  struct stat kept {};
  ASSERT_EQ(stat(scratch_.PathOf("window").c_str(), &kept), 0);
  EXPECT_TRUE(S_ISDIR(kept.st_mode));
}

}  // namespace
