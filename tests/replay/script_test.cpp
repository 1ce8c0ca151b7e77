// The capture tool's script: read as a stream, kept compact, played back pass by pass.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "scratch_directory.h"
#include "replay/script.h"

namespace {

namespace fs = std::filesystem;
using replay::Step;
using Kind = replay::Step::Kind;

class CaptureScriptTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(scratch_.Path().empty()) << "no scratch directory"; }

  // Reads the text as a script file; the error is empty when it was accepted.
  std::string Read(const std::string& text, replay::Script* script) const {
    const fs::path path = scratch_.Path() / "script.txt";
    std::ofstream(path, std::ios::binary) << text;
    replay::ScriptReader reader(script);
    std::string error;
    const bool accepted = reader.Read(path.string(), &error);
    EXPECT_EQ(accepted, error.empty());
    return error;
  }

  static std::vector<Step> Play(const replay::Script& script) {
    std::vector<Step> steps;
    replay::Script::Player player(script);
    for (Step step; player.Next(&step);) steps.push_back(step);
    return steps;
  }

  test_common::ScratchDirectory scratch_{"capture_script_test"};
};

TEST_F(CaptureScriptTest, PlaysBackEveryPassInOrder) {
  struct Run {
    Step step;
    std::uint64_t count;
  };
  // Counts and sides at the edges of the compact form's 7-bit groups, and equal steps in a row.
  const Run runs[] = {
      {{}, 1},
      {{}, 2},
      {{.kind = Kind::kKeyDown, .key = 37}, 1},
      {{.kind = Kind::kKeyDown, .key = 37}, 127},
      {{.kind = Kind::kKeyUp, .key = 255}, 1},
      {{.kind = Kind::kResize, .width = 16384, .height = 0}, 128},
      {{.kind = Kind::kClose}, 1},
      {{.kind = Kind::kResize, .width = 127, .height = 16384}, 1},
      {{.kind = Kind::kResize, .width = 128, .height = 16384}, 1},
      {{}, 300},
  };
  replay::Script script;
  std::vector<Step> expected;
  for (const Run& run : runs) {
    script.Append(run.step, run.count);
    expected.insert(expected.end(), run.count, run.step);
  }
  EXPECT_EQ(script.Passes(), expected.size());
  EXPECT_EQ(Play(script), expected);

  replay::Script longest;
  longest.Append({.kind = Kind::kKeyUp, .key = 40}, replay::kMostPasses);
  EXPECT_EQ(longest.Passes(), replay::kMostPasses);
  replay::Script::Player player(longest);
  Step step;
  ASSERT_TRUE(player.Next(&step));
  EXPECT_EQ(step, (Step{.kind = Kind::kKeyUp, .key = 40}));
}

// The file is read in pieces; a token split between two of them is read whole.
TEST_F(CaptureScriptTest, ReadsATokenSplitBetweenTwoReads) {
  replay::Script script;
  ASSERT_EQ(Read(std::string(65533, ' ') + "+left 3*size:16384x0\n-left", &script), "");
  const Step left{.kind = Kind::kKeyDown, .key = 0x25};
  const Step size{.kind = Kind::kResize, .width = 16384, .height = 0};
  const std::vector<Step> expected = {left, size, size, size, {.kind = Kind::kKeyUp, .key = 0x25}};
  EXPECT_EQ(Play(script), expected);
}

// However its tokens fall, the compact form is no larger than the text.
TEST_F(CaptureScriptTest, IsNoLargerThanItsText) {
  std::mt19937 random(7);
  const char* const shortest[] = {".", "+up", "-up", "close", "size:0x0", "2*."};
  std::string mixed;
  while (mixed.size() < 100000) mixed += std::string(shortest[random() % 6]) + (random() % 2 ? " " : "\n");
  std::string alternating;
  while (alternating.size() < 100000) alternating += ". +up ";
  for (const std::string& text : {mixed, alternating, std::string("1099511627775*.")}) {
    replay::Script script;
    ASSERT_EQ(Read(text, &script), "");
    EXPECT_LE(script.Bytes(), text.size()) << text.substr(0, 40);
  }
}

// A bad token is refused with the file's line and the token, every byte of it printable.
TEST_F(CaptureScriptTest, RefusesABadTokenNamingItsLine) {
  struct Case {
    std::string text;
    std::string said;
  };
  const Case cases[] = {
      {"+left\n\n  jump", "line 3: unknown script token \"jump\""},
      {"0*.", "line 1: bad repeat count in script token \"0*.\""},
      {"1099511627777*.", "bad repeat count"},
      {"x*.", "bad repeat count"},
      {"1099511627776*. .", "the script has more than 2^40 passes"},
      {"+key:256", "unknown script token \"+key:256\""},
      {"size:16385x0", "unknown script token \"size:16385x0\""},
      {"size:0x16385", "unknown script token \"size:0x16385\""},
      {"+", "unknown script token \"+\""},
      {std::string("+le") + '\0' + "ft", "unknown script token \"+le\\x00ft\""},
      {"\"\\\x1B[2J", "unknown script token \"\\\"\\\\\\x1B[2J\""},
      {std::string(100, 'z'), "unknown script token \"" + std::string(64, 'z') + "...\""},
  };
  for (const Case& c : cases) {
    replay::Script script;
    const std::string error = Read(c.text, &script);
    EXPECT_NE(error.find(c.said), std::string::npos) << c.said << " in " << error;
    EXPECT_NE(error.find("script.txt"), std::string::npos) << error;
  }
}

}  // namespace
