// Scripts: read as a stream, kept compact, played back pass by pass.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "replay/script_reader.h"
#include "scratch_directory.h"

namespace {

namespace fs = std::filesystem;
using platform::Event;
using platform::EventKind;
using replay::Pass;

// A pass with the one event.
Pass With(const Event& event) {
  Pass pass;
  pass.events = {event};
  return pass;
}
// A pass with several events, the repeat and Alt flags, and clock readings at the edges.
Pass Several() {
  Pass pass;
  pass.events = {{.kind = EventKind::KeyDown, .virtualKey = 115, .alt = true},
                 {.kind = EventKind::KeyDown, .virtualKey = 38, .repeat = true},
                 {.kind = EventKind::Minimized},
                 {.kind = EventKind::Restored, .width = 640, .height = 480}};
  pass.readings = {0, 127, 128, std::uint64_t{1} << 63};
  return pass;
}
Pass Readings(std::vector<std::uint64_t> readings) {
  Pass pass;
  pass.readings = std::move(readings);
  return pass;
}
Pass KeyDown(std::uint32_t key) { return With({.kind = EventKind::KeyDown, .virtualKey = key}); }
Pass KeyUp(std::uint32_t key) { return With({.kind = EventKind::KeyUp, .virtualKey = key}); }
Pass Resize(std::uint32_t width, std::uint32_t height) {
  return With({.kind = EventKind::Resized, .width = width, .height = height});
}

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

  static std::vector<Pass> Play(const replay::Script& script) {
    std::vector<Pass> passes;
    replay::Script::Player player(script);
    for (const Pass* pass = player.Next(); pass != nullptr; pass = player.Next()) passes.push_back(*pass);
    return passes;
  }

  test_common::ScratchDirectory scratch_{"capture_script_test"};
};

TEST_F(CaptureScriptTest, PlaysBackEveryPassInOrder) {
  struct Run {
    Pass pass;
    std::uint64_t count;
  };
  // Counts, sides, places and readings at the edges of the compact form's 7-bit groups, equal
  // passes in a row, and passes of several events with the repeat and Alt flags.
  const Run runs[] = {
      {Pass(), 1},
      {Pass(), 2},
      {KeyDown(37), 1},
      {KeyDown(37), 127},
      {KeyUp(255), 1},
      {Resize(16384, 0), 128},
      {With({.kind = EventKind::Close}), 1},
      {Resize(127, 16384), 1},
      {Resize(128, 16384), 1},
      {With({.kind = EventKind::Moved, .x = -2147483647 - 1, .y = 2147483647}), 1},
      {With({.kind = EventKind::Moved, .x = -64, .y = 63}), 2},
      {Several(), 3},
      {Readings({10861, 212}), 1},
      {Pass(), 300},
  };
  replay::Script script;
  std::vector<Pass> expected;
  for (const Run& run : runs) {
    script.Append(run.pass, run.count);
    expected.insert(expected.end(), run.count, run.pass);
  }
  EXPECT_EQ(script.Passes(), expected.size());
  EXPECT_EQ(Play(script), expected);

  replay::Script longest;
  longest.Append(KeyUp(40), replay::kMostPasses);
  EXPECT_EQ(longest.Passes(), replay::kMostPasses);
  replay::Script::Player player(longest);
  const Pass* first = player.Next();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(*first, KeyUp(40));
}

// Whether a check follows the next pass, known before it is read: the last pass of a run of equal
// passes that a check ends, at counts on either side of the compact form's 7-bit groups, a single
// checked pass, runs without checks, and the script's end.
TEST_F(CaptureScriptTest, TellsWhetherTheNextPassIsChecked) {
  struct Run {
    Pass pass;
    std::uint64_t count;
    bool checked;
  };
  const Run runs[] = {
      {Pass(), 1, true},         {Pass(), 1, true},   {KeyDown(37), 3, true},
      {Pass(), 127, false},      {Pass(), 128, true}, {Readings({10, 2}), 1, false},
      {Resize(64, 48), 2, true}, {Pass(), 1, false},
  };
  replay::Script script;
  std::vector<bool> expected;
  for (const Run& run : runs) {
    script.Append(run.pass, run.count);
    if (run.checked) {
      ASSERT_TRUE(script.CheckLast({.state = run.count, .picture = 7}));
    }
    expected.insert(expected.end(), run.count - 1, false);
    expected.push_back(run.checked);
  }
  replay::Script::Player player(script);
  std::vector<bool> told;
  for (bool next = player.NextChecked(); const Pass* pass = player.Next(); next = player.NextChecked()) {
    EXPECT_EQ(next, pass->checked) << "pass " << told.size() + 1;
    told.push_back(next);
  }
  EXPECT_FALSE(player.NextChecked());
  EXPECT_EQ(told, expected);
}

// The file is read in pieces; a token split between two of them is read whole.
TEST_F(CaptureScriptTest, ReadsATokenSplitBetweenTwoReads) {
  replay::Script script;
  std::string text(65533, ' ');
  text += "+left 3*size:16384x0\n-left";
  ASSERT_EQ(Read(text, &script), "");
  const Pass left = KeyDown(0x25);
  const Pass size = Resize(16384, 0);
  const std::vector<Pass> expected = {left, size, size, size, KeyUp(0x25)};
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

// A byte order mark at a file's start, which some editors write, is passed over; anywhere else it
// is an unknown token.
TEST_F(CaptureScriptTest, PassesOverAByteOrderMarkAtTheStart) {
  const std::string mark = "\xEF\xBB\xBF";
  struct Case {
    std::string text;
    std::uint64_t passes;
    bool recorded;
    std::string error;  // part of it; empty when the text is read
  };
  const Case cases[] = {
      {mark + "+left 2*.", 3, false, ""},
      {mark, 0, false, ""},
      {mark + "quorvane3-recording 1 size:8x8 depth:8 clock:1000\nstart@1\n2*@10\n", 2, true, ""},
      {"+left " + mark + ".", 0, false, "line 1: unknown script token \"\\xEF\\xBB\\xBF.\""},
      {mark + mark + ".", 0, false, "line 1: unknown script token \"\\xEF\\xBB\\xBF.\""},
  };
  for (const Case& c : cases) {
    replay::Script script;
    const std::string error = Read(c.text, &script);
    if (c.error.empty()) {
      EXPECT_EQ(error, "") << c.text;
      EXPECT_EQ(script.Passes(), c.passes) << c.text;
      EXPECT_EQ(script.recorded, c.recorded) << c.text;
    } else {
      EXPECT_NE(error.find(c.error), std::string::npos) << c.error << " in " << error;
    }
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
