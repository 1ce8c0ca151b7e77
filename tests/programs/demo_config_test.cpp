/*
 * Pins down how config text becomes key bindings, from single lines up to files on disk.
 * demo::ReadIniLines hands numbered, classified lines to a callback, demo::ParseDemoConfig turns
 * text into a DemoConfig and a list of problems, and demo::ReadDemoConfig does the same for a
 * path. The parsing tests check both results, since a bad line must be reported and must also
 * leave the bindings alone. Messages are matched whole, so a reworded message or a changed default
 * key needs its expectation changed here too.
 */
#include "programs/quorvane3/demo_config.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "programs/quorvane3/ini_reader.h"
#include "scratch_directory.h"

namespace {

using platform::KeyAction;
using platform::KeyChord;

// Gives a brace list a type and keeps its commas inside parentheses; bare in EXPECT_EQ, the macro
// would take them as further arguments. A chord's second member is true when Alt goes with the
// key, as in {SDLK_f, true} for "Alt+F".
std::vector<KeyChord> Keys(std::initializer_list<KeyChord> chords) { return chords; }

TEST(IniReaderTest, HeadersEntriesAndBadLinesWithTheirNumbers) {
  const std::string text =
      "# a comment\n"
      "; another\n"
      "\n"
      "[keys]\r\n"
      "  up =  Up, W  \n"
      "left=\n"
      "[ other ]\n"
      "no equals sign\n"
      "= Up\n"
      "[keys\n"
      "[]\n"
      "a = b = c\n"
      "last = line";
  std::vector<std::string> lines;
  demo::ReadIniLines(text, [&](const demo::IniLine& line) {
    // One string per line lets a single comparison check kind, number, text and order. The text is
    // copied into it, so the result does not depend on how long the reader keeps its line.
    std::string shown = std::to_string(line.number) + " ";
    switch (line.kind) {
      case demo::IniLine::Kind::kSection:
        shown += "[" + std::string(line.name) + "]";
        break;
      case demo::IniLine::Kind::kEntry:
        shown += std::string(line.name) + "|" + std::string(line.value);
        break;
      case demo::IniLine::Kind::kBad:
        shown += "bad: " + std::string(line.why);
        break;
    }
    lines.push_back(shown);
  });
  // An entry splits at its first '=', so "a = b = c" has the value "b = c". An empty value is
  // still an entry at this level; it is ParseDemoConfig that refuses "up =".
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "4 [keys]", "5 up|Up, W", "6 left|", "7 [other]", "8 bad: give name = value",
                       "9 bad: the line has no name before '='", "10 bad: a section's name ends in ']'",
                       "11 bad: the section has no name", "12 a|b = c", "13 last|line"}));
}

TEST(IniReaderTest, ALineTooLongIsBad) {
  const std::string text = "[keys]\nup = " + std::string(demo::kLongestIniLine, 'W') + "\ndown = S\n";
  std::vector<std::string> lines;
  demo::ReadIniLines(text, [&](const demo::IniLine& line) {
    lines.push_back(std::to_string(line.number) +
                    (line.kind == demo::IniLine::Kind::kBad ? " bad" : " good"));
  });
  EXPECT_EQ(lines, (std::vector<std::string>{"1 good", "2 bad", "3 good"}));
}

TEST(DemoConfigTest, KeysGivenReplaceTheirDefaults) {
  struct Case {
    const char* what;
    std::string text;
    // The one action whose keys are checked. It may differ from the action in the text, which is
    // how side effects on other actions show.
    KeyAction action;
    std::vector<KeyChord> keys;
  };
  // An entry replaces the default list instead of adding to it, so the arrow stays where the text
  // names it: "up = Up, W" gives both keys, "up = W" gives W alone. A key serves one action: "quit
  // = F12" takes F12 from screenshot and leaves it Print Screen, and "right = Up" leaves up an
  // empty list without a problem being reported.
  const Case cases[] = {
      {"nothing", "", KeyAction::kUp, Keys({{SDLK_UP, false}})},
      {"WASD beside the arrows", "[keys]\nup = Up, W\n", KeyAction::kUp,
       Keys({{SDLK_UP, false}, {SDLK_w, false}})},
      {"only the letter", "[keys]\nleft = a\n", KeyAction::kLeft, Keys({{SDLK_a, false}})},
      {"a key twice is once", "[keys]\nleft = A, a, A\n", KeyAction::kLeft, Keys({{SDLK_a, false}})},
      {"with Alt", "[keys]\nfullscreen = Alt+F, F11\n", KeyAction::kFullscreen,
       Keys({{SDLK_f, true}, {SDLK_F11, false}})},
      {"names with spaces", "[keys]\nquit = Keypad Enter , Left Shift\n", KeyAction::kQuit,
       Keys({{SDLK_KP_ENTER, false}, {SDLK_LSHIFT, false}})},
      {"an action not named keeps its defaults", "[keys]\nup = W\n", KeyAction::kScreenshot,
       Keys({{SDLK_F12, false}, {SDLK_PRINTSCREEN, false}})},
      {"but not a key given to another", "[keys]\nquit = F12\n", KeyAction::kScreenshot,
       Keys({{SDLK_PRINTSCREEN, false}})},
      {"which may leave it none", "[keys]\nright = Up\n", KeyAction::kUp, Keys({})},
      {"a section again", "[keys]\nup = W\n[keys]\ndown = S\n", KeyAction::kDown, Keys({{SDLK_s, false}})},
      {"Windows line ends", "[keys]\r\nup = W\r\n", KeyAction::kUp, Keys({{SDLK_w, false}})},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    std::vector<std::string> problems;
    const demo::DemoConfig config = demo::ParseDemoConfig(test.text, "k.conf", &problems);
    EXPECT_EQ(problems, std::vector<std::string>{});
    EXPECT_EQ(config.keys.Of(test.action), test.keys);
  }
}

// Each bad line is named with its number and skipped; the lines around it count.
TEST(DemoConfigTest, BadLinesAreNamedAndSkipped) {
  struct Case {
    std::string line;
    std::string problem;
  };
  const Case cases[] = {
      {"up = Upp", "k.conf:3: no key is called \"Upp\""},
      {"up = W, Nonsense", "k.conf:3: no key is called \"Nonsense\""},
      {"up = W,", "k.conf:3: no key is called \"\""},
      {"up =", "k.conf:3: give one or more keys, separated by commas"},
      {"up = Ctrl+W", "k.conf:3: no key is called \"Ctrl+W\""},
      {"jump = Space",
       "k.conf:3: no action \"jump\": give up, down, left, right, quit, fullscreen or screenshot"},
      {"Up = W", "k.conf:3: no action \"Up\": give up, down, left, right, quit, fullscreen or screenshot"},
      {"down = S", "k.conf:3: down was given on line 2"},
      {"left = Down", "k.conf:3: Down is a key of down already, on line 2"},
      {"up W", "k.conf:3: give name = value"},
      {"[window]", "k.conf:3: no section \"window\": the file has [keys]"},
      {"up = A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q", "k.conf:3: an action takes at most 16 keys"},
      {"up = \x1B[2J", "k.conf:3: no key is called \"\\x1B[2J\""},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.line);
    std::vector<std::string> problems;
    // The second [keys] leads back out of "[window]"; without it "right = D" would lie in an
    // unknown section. D must also be free after the refused list A to Q, which names it.
    const demo::DemoConfig config = demo::ParseDemoConfig(
        "[keys]\ndown = Down, S\n" + test.line + "\n[keys]\nright = D\n", "k.conf", &problems);
    EXPECT_EQ(problems, std::vector<std::string>{test.problem});
    EXPECT_EQ(config.keys.Of(KeyAction::kDown), Keys({{SDLK_DOWN, false}, {SDLK_s, false}}));
    EXPECT_EQ(config.keys.Of(KeyAction::kRight), Keys({{SDLK_d, false}}));
    // No part of a refused entry may stick, so up and left both keep their arrows here. The match
    // is on the raw text: "Up = W" and "jump = Space" do not enter.
    if (test.line.starts_with("up") || test.line.starts_with("left")) {
      EXPECT_EQ(config.keys.Of(KeyAction::kUp), Keys({{SDLK_UP, false}}));
      EXPECT_EQ(config.keys.Of(KeyAction::kLeft), Keys({{SDLK_LEFT, false}}));
    }
  }
}

TEST(DemoConfigTest, EntriesOutsideKeysAreNamedOnce) {
  std::vector<std::string> problems;
  const demo::DemoConfig config = demo::ParseDemoConfig(
      "up = W\n[window]\nsize = 800x600\nup = W\n[keys]\nleft = A\n", "dir/k.conf", &problems);
  EXPECT_EQ(problems, (std::vector<std::string>{"dir/k.conf:1: the line comes before [keys]",
                                                "dir/k.conf:2: no section \"window\": the file has [keys]"}));
  EXPECT_EQ(config.keys.Of(KeyAction::kUp), Keys({{SDLK_UP, false}}));
  EXPECT_EQ(config.keys.Of(KeyAction::kLeft), Keys({{SDLK_a, false}}));
}

// A file of bad lines is named line by line up to a point, and the rest counted.
TEST(DemoConfigTest, ManyBadLinesAreCountedPastTheFirstOnes) {
  std::string text = "[keys]\n";
  for (int line = 0; line < 1000; ++line) text += "junk\n";
  text += "up = W\n";
  std::vector<std::string> problems;
  const demo::DemoConfig config = demo::ParseDemoConfig(text, "k.conf", &problems);
  ASSERT_EQ(problems.size(), demo::kMostBadLinesNamed + 1);
  EXPECT_EQ(problems.front(), "k.conf:2: give name = value");
  EXPECT_EQ(problems[demo::kMostBadLinesNamed - 1], "k.conf:11: give name = value");
  EXPECT_EQ(problems.back(), "k.conf: 990 more bad lines skipped");
  EXPECT_EQ(config.keys.Of(KeyAction::kUp), Keys({{SDLK_w, false}}));
}

// The printed defaults are a config file that gives the defaults, and says nothing is wrong.
TEST(DemoConfigTest, ThePrintedDefaultsReadBackAsTheDefaults) {
  const std::string text = demo::DefaultConfigText();
  std::vector<std::string> problems;
  const demo::DemoConfig config = demo::ParseDemoConfig(text, "printed", &problems);
  EXPECT_EQ(problems, std::vector<std::string>{});
  // Compares the whole set of bindings, so a default key that is printed under a name the parser
  // cannot read fails here.
  EXPECT_EQ(config.keys, platform::DefaultKeyBindings());
  EXPECT_NE(text.find("\nfullscreen = F11, Alt+Return, Alt+Keypad Enter\n"), std::string::npos) << text;
}

TEST(DemoConfigTest, WhereTheFileIs) {
  // The second argument counts when it is an absolute path; null, empty or relative, it gives way
  // to .config under the first. With no absolute path in either, the result is empty.
  EXPECT_EQ(demo::DefaultConfigPath("/home/u", nullptr), "/home/u/.config/quorvane3/quorvane3.conf");
  EXPECT_EQ(demo::DefaultConfigPath("/home/u", "/cfg"), "/cfg/quorvane3/quorvane3.conf");
  EXPECT_EQ(demo::DefaultConfigPath("/home/u", "relative"), "/home/u/.config/quorvane3/quorvane3.conf");
  EXPECT_EQ(demo::DefaultConfigPath("/home/u", ""), "/home/u/.config/quorvane3/quorvane3.conf");
  EXPECT_EQ(demo::DefaultConfigPath(nullptr, nullptr), "");
  EXPECT_EQ(demo::DefaultConfigPath("relative", nullptr), "");
}

class DemoConfigFileTest : public ::testing::Test {
 protected:
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before a test reads it.
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(scratch_.PathOf(name), std::ios::binary) << text;
  }
  test_common::ScratchDirectory scratch_{"demo_config_test"};
};

TEST_F(DemoConfigFileTest, MissingUnreadableAndForeignFilesAreTheDefaults) {
  ASSERT_FALSE(scratch_.Path().empty());
  Write("keys.conf", "[keys]\nup = W\nup = X\n");
  // The header's 7 bytes put this file over the limit.
  Write("large.conf", "[keys]\n" + std::string(demo::kLargestConfigFile, '#'));
  // The two lines take 7 + 7 = 14 bytes, so the padding ends exactly at the limit, a size that
  // must still be read.
  Write("largest.conf", "[keys]\nup = W\n" + std::string(demo::kLargestConfigFile - 14, '\n'));
  ASSERT_EQ(mkdir(scratch_.PathOf("folder.conf").c_str(), 0700), 0);
  // Opening a FIFO for reading normally blocks until a writer comes, and none does here: a reader
  // that opened it that way would hang the test.
  ASSERT_EQ(mkfifo(scratch_.PathOf("fifo.conf").c_str(), 0600), 0);
  struct Case {
    std::string name;
    // Passed on to ReadDemoConfig. It decides whether a missing file is a problem: with false it
    // silently means the defaults, with true it is reported.
    bool named;
    std::vector<std::string> problems;
    std::vector<KeyChord> up;
  };
  const std::string at = scratch_.PathOf("");
  const std::vector<KeyChord> arrow = Keys({{SDLK_UP, false}});
  const Case cases[] = {
      {"keys.conf", false, {at + "keys.conf:3: up was given on line 2"}, Keys({{SDLK_w, false}})},
      {"largest.conf", false, {}, Keys({{SDLK_w, false}})},
      {"missing.conf", false, {}, arrow},
      {"missing.conf",
       true,
       {at + "missing.conf: cannot be read (No such file or directory): the defaults are used"},
       arrow},
      {"large.conf",
       false,
       {at + "large.conf: larger than 65536 bytes, not a config file: the defaults are used"},
       arrow},
      {"folder.conf",
       false,
       {at + "folder.conf: a directory, not a config file: the defaults are used"},
       arrow},
      {"fifo.conf", false, {at + "fifo.conf: a FIFO, not a config file: the defaults are used"}, arrow},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    std::vector<std::string> problems;
    const demo::DemoConfig config = demo::ReadDemoConfig(scratch_.PathOf(test.name), test.named, &problems);
    EXPECT_EQ(problems, test.problems);
    EXPECT_EQ(config.keys.Of(KeyAction::kUp), test.up);
  }
}

}  // namespace
