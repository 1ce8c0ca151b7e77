// Recordings as the reader takes them: the first line, the set-up's and the passes' clock readings,
// checks, every kind of token, inputs read together, and recordings cut off while they were written.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/win32_types.h"
#include "replay/script_reader.h"

namespace {

using platform::Event;
using platform::EventKind;
using replay::Pass;

constexpr const char* kHeader = "quorvane3-recording 1 size:640x480 at:10,20 depth:8 clock:1000000\n";
const std::string kName = "take.rec";

// Reads the texts in turn, each as a file of its own, into one script. The error is empty when
// every one was accepted; otherwise it is that of the first refused.
struct Reading {
  replay::Script script;
  std::string error;
  std::string note;
};
Reading ReadAll(const std::vector<std::string>& texts) {
  Reading reading;
  replay::ScriptReader reader(&reading.script);
  for (std::size_t index = 0; index < texts.size(); ++index) {
    const std::string name = index == 0 ? kName : "more" + std::to_string(index) + ".txt";
    if (!reader.ReadText(name, texts[index], &reading.error)) {
      EXPECT_FALSE(reading.error.empty());
      return reading;
    }
    EXPECT_EQ(reading.error, "");
    reading.note = reader.Note();
  }
  return reading;
}
Reading Read(const std::string& text) { return ReadAll({text}); }

std::vector<Pass> Play(const replay::Script& script) {
  std::vector<Pass> passes;
  replay::Script::Player player(script);
  for (const Pass* pass = player.Next(); pass != nullptr; pass = player.Next()) passes.push_back(*pass);
  return passes;
}

// An error is one line that names the input and the line, then says what is wrong.
void ExpectRefusal(const Reading& reading, const std::string& where, const std::string& said,
                   const std::string& text) {
  EXPECT_EQ(reading.error.find('\n'), std::string::npos) << reading.error;
  EXPECT_EQ(reading.error.rfind("\"" + where, 0), 0u) << reading.error << "\nfor " << text;
  EXPECT_NE(reading.error.find(said), std::string::npos)
      << said << " in " << reading.error << "\nfor " << text;
}

TEST(RecordingReaderTest, TakesTheFirstLinesSettings) {
  const Reading reading = Read(std::string(kHeader) + "start@5,7\n@1\n");
  ASSERT_EQ(reading.error, "");
  EXPECT_TRUE(reading.script.recorded);
  const replay::RecordedWindow expected{
      .area = {.x = 10, .y = 20, .width = 640, .height = 480}, .bitsPerPixel = 8, .clockFrequency = 1000000};
  EXPECT_EQ(reading.script.window, expected);
  EXPECT_EQ(reading.script.setupReadings, (std::vector<std::uint64_t>{5, 7}));

  // The settings in any order, the place left out, and the edges of every range.
  const Reading edges = Read("  quorvane3-recording 1 clock:1000000000000000 depth:32 size:16384x0\n");
  ASSERT_EQ(edges.error, "");
  const replay::RecordedWindow far{
      .area = {.width = 16384, .height = 0}, .bitsPerPixel = 32, .clockFrequency = 1000000000000000u};
  EXPECT_EQ(edges.script.window, far);
}

TEST(RecordingReaderTest, RefusesABadFirstLine) {
  struct Case {
    std::string line;
    std::string said;
  };
  const Case cases[] = {
      {"quorvane3-recording", "not a recording's first line"},
      {"quorvane3-recordings 1 size:640x480 depth:8 clock:1",
       "unknown script token \"quorvane3-recordings\""},
      {"quorvane3-recording 2 size:640x480 depth:8 clock:1", "version \"2\" is not known"},
      {"quorvane3-recording one size:640x480 depth:8 clock:1", "version \"one\" is not known"},
      {"quorvane3-recording 1 depth:8 clock:1", "not a recording's first line"},
      {"quorvane3-recording 1 size:640x480 clock:1", "not a recording's first line"},
      {"quorvane3-recording 1 size:640x480 depth:8", "not a recording's first line"},
      {"quorvane3-recording 1 size:640x480 depth:8 clock:0", "bad recording setting \"clock:0\""},
      {"quorvane3-recording 1 size:640x480 depth:7 clock:1", "bad recording setting \"depth:7\""},
      {"quorvane3-recording 1 size:640x480 depth:-8 clock:1", "bad recording setting \"depth:-8\""},
      {"quorvane3-recording 1 size:16385x480 depth:8 clock:1", "bad recording setting \"size:16385x480\""},
      {"quorvane3-recording 1 size:640x16385 depth:8 clock:1", "bad recording setting \"size:640x16385\""},
      {"quorvane3-recording 1 size:640 depth:8 clock:1", "bad recording setting \"size:640\""},
      {"quorvane3-recording 1 size:640x480 at:16777217,0 depth:8 clock:1",
       "bad recording setting \"at:16777217,0\""},
      {"quorvane3-recording 1 size:640x480 depth:8 clock:18446744073709551616",
       "bad recording setting \"clock:18446744073709551616\""},
      // Clocks that the demo's arithmetic cannot take: a signed 64-bit frequency, a count below it
      // times 1000.
      {"quorvane3-recording 1 size:640x480 depth:8 clock:18446744073709551615",
       "bad recording setting \"clock:18446744073709551615\""},
      {"quorvane3-recording 1 size:640x480 depth:8 clock:9223372036854775808",
       "bad recording setting \"clock:9223372036854775808\""},
      {"quorvane3-recording 1 size:640x480 depth:8 clock:1000000000000001",
       "bad recording setting \"clock:1000000000000001\""},
      {"quorvane3-recording 1 size:640x480 depth:8 clock:1 speed:2", "bad recording setting \"speed:2\""},
      {"quorvane3-recording 1 size:640x480 size:320x200 depth:8 clock:1",
       "bad recording setting \"size:320x200\""},
      {"quorvane3-recording 1 size:640x480 at:0,0 at:5,5 depth:8 clock:1",
       "bad recording setting \"at:5,5\""},
      {"quorvane3-recording 1 size:640x480 depth:8 depth:32 clock:1", "bad recording setting \"depth:32\""},
      {"quorvane3-recording 1 size:640x480 depth:8 clock:1 clock:2", "bad recording setting \"clock:2\""},
  };
  for (const Case& c : cases) {
    const Reading reading = Read(c.line + "\n.\n");
    ExpectRefusal(reading, kName + "\" line 1", c.said, c.line);
  }
}

TEST(RecordingReaderTest, ReadsEveryKindOfToken) {
  struct Case {
    std::string token;
    std::vector<Event> events;
  };
  const Case cases[] = {
      {"+left", {{.kind = EventKind::KeyDown, .virtualKey = VK_LEFT}}},
      {"~left", {{.kind = EventKind::KeyDown, .virtualKey = VK_LEFT, .repeat = true}}},
      {"-left:alt", {{.kind = EventKind::KeyUp, .virtualKey = VK_LEFT, .alt = true}}},
      {"~key:0:alt", {{.kind = EventKind::KeyDown, .virtualKey = 0, .alt = true, .repeat = true}}},
      {"+esc;-down",
       {{.kind = EventKind::KeyDown, .virtualKey = VK_ESCAPE},
        {.kind = EventKind::KeyUp, .virtualKey = VK_DOWN}}},
      {"move:-5,7", {{.kind = EventKind::Moved, .x = -5, .y = 7}}},
      {"move:-16777216,16777216", {{.kind = EventKind::Moved, .x = -16777216, .y = 16777216}}},
      {"restore", {{.kind = EventKind::Restored}}},
      {"restore:800x600", {{.kind = EventKind::Restored, .width = 800, .height = 600}}},
      {"minimize;show;hide;close",
       {{.kind = EventKind::Minimized},
        {.kind = EventKind::Shown},
        {.kind = EventKind::Hidden},
        {.kind = EventKind::Close}}},
  };
  for (const Case& c : cases) {
    const Reading reading = Read(std::string(kHeader) + c.token + ";@3\n");
    ASSERT_EQ(reading.error, "") << c.token;
    const std::vector<Pass> passes = Play(reading.script);
    ASSERT_EQ(passes.size(), 1u) << c.token;
    EXPECT_EQ(passes[0].events, c.events) << c.token;
    EXPECT_EQ(passes[0].readings, std::vector<std::uint64_t>{3}) << c.token;
  }
}

TEST(RecordingReaderTest, ReadsChecksAfterThePassTheyFollow) {
  const Reading reading = Read(std::string(kHeader) +
                               "3*@2\ncheck:0123456789abcdef:fedcba9876543210\n.\n"
                               "check:0000000000000000:ffffffffffffffff\n");
  ASSERT_EQ(reading.error, "");
  EXPECT_EQ(reading.script.Checks(), 2u);
  const std::vector<Pass> passes = Play(reading.script);
  ASSERT_EQ(passes.size(), 4u);
  EXPECT_FALSE(passes[0].checked);
  EXPECT_FALSE(passes[1].checked);
  ASSERT_TRUE(passes[2].checked);
  EXPECT_EQ(passes[2].check, (replay::Check{0x0123456789abcdefu, 0xfedcba9876543210u}));
  ASSERT_TRUE(passes[3].checked);
  EXPECT_EQ(passes[3].check, (replay::Check{0, ~std::uint64_t{0}}));
}

// Tokens that are refused, in a recording or in a script, named with their line.
TEST(RecordingReaderTest, RefusesABadTokenNamingItsLine) {
  const std::string check = "check:0123456789abcdef:0123456789abcdef";
  struct Case {
    std::string text;
    std::uint32_t line;
    std::string said;
  };
  const Case cases[] = {
      {std::string(kHeader) + "@1;+left\n", 2, "the clock readings come last"},
      {std::string(kHeader) + "+left;@1;@2\n", 2, "the clock readings come last"},
      {std::string(kHeader) + "+left;\n", 2, "unknown script token \"+left;\""},
      {std::string(kHeader) + "move:5\n", 2, "unknown script token \"move:5\""},
      {std::string(kHeader) + "move:1,2,3\n", 2, "unknown script token \"move:1,2,3\""},
      {std::string(kHeader) + "move:16777217,0\n", 2, "unknown script token"},
      {std::string(kHeader) + "restore:800\n", 2, "unknown script token"},
      {std::string(kHeader) + "+left:ALT\n", 2, "unknown script token"},
      {std::string(kHeader) + "@\n", 2, "bad clock reading \"\""},
      {std::string(kHeader) + "@1,,2\n", 2, "bad clock reading \"\""},
      {std::string(kHeader) + "@+1\n", 2, "bad clock reading \"+1\""},
      {std::string(kHeader) + ".\n@5,-1\n", 3, "the clock runs backwards"},
      {std::string(kHeader) + "start@-1\n", 2, "the clock runs backwards"},
      // Set-up readings come once, before the first pass, and only in a recording.
      {std::string(kHeader) + ".\nstart@5\n", 3, "belong at a recording's start"},
      {std::string(kHeader) + "start@5\nstart@6\n", 3, "belong at a recording's start"},
      {"start@5\n", 1, "belong at a recording's start"},
      {"+left\n3*@5\n", 2, "clock readings \"@5\" belong in a recording"},
      // Checks: two hashes of 16 lowercase hex digits, after a pass, one after each.
      {std::string(kHeader) + ".\ncheck:0123456789ABCDEF:0123456789abcdef\n", 3, "bad check"},
      {std::string(kHeader) + ".\ncheck:0123456789abcdeg:0123456789abcdef\n", 3, "bad check"},
      {std::string(kHeader) + ".\ncheck:0123456789abcde:0123456789abcdef\n", 3, "bad check"},
      {std::string(kHeader) + ".\ncheck:0123456789abcdef0:123456789abcdef\n", 3, "bad check"},
      {std::string(kHeader) + ".\ncheck:0123456789abcdef\n", 3, "bad check"},
      {std::string(kHeader) + ".\ncheck:+123456789abcdef:0123456789abcdef\n", 3, "bad check"},
      {std::string(kHeader) + ".\n" + check + ":0\n", 3, "bad check"},
      {std::string(kHeader) + check + "\n", 2, "follows no pass"},
      {std::string(kHeader) + "start@1\n" + check + "\n", 3, "follows no pass"},
      {std::string(kHeader) + "2*.\n" + check + "\n" + check + "\n", 4, "follows another check"},
  };
  for (const Case& c : cases) {
    const Reading reading = Read(c.text);
    ExpectRefusal(reading, kName + "\" line " + std::to_string(c.line) + ":", c.said, c.text);
  }
}

// The counter is a signed 64-bit number to the demo: readings may bring it to 2^63 - 1, never past.
TEST(RecordingReaderTest, KeepsTheClockWithinItsRange) {
  const std::string last = "9223372036854775807";
  struct Case {
    std::string body;
    bool taken;
  };
  const Case cases[] = {
      {"@" + last + "\n", true},
      {"start@" + last + "\n", true},
      {"@9223372036854775808\n", false},
      {"@18446744073709551615\n", false},
      {"start@9223372036854775807,0\n@0\n", true},
      {"start@9223372036854775807,1\n", false},
      {"start@1\n@" + last + "\n", false},
      {"@4611686018427387903,4611686018427387904\n", true},
      {"@4611686018427387904,4611686018427387904\n", false},
      // Repeats add the readings up as many times: 3 x 3074457345618258602 = 2^63 - 2.
      {"3*@3074457345618258602\n@1\n", true},
      {"3*@3074457345618258602\n@2\n", false},
      {"4*@3074457345618258602\n", false},
      // The most passes, 2^40, each a reading of 2^23 - 1: 2^40 short of the end.
      {"1099511627776*@8388607\n", true},
      {"1099511627776*@8388608\n", false},
      {"start@1099511627775\n1099511627776*@8388607\n", true},
      {"start@1099511627776\n1099511627776*@8388607\n", false},
  };
  for (const Case& c : cases) {
    const Reading reading = Read(std::string(kHeader) + c.body);
    if (c.taken) {
      EXPECT_EQ(reading.error, "") << c.body;
    } else {
      ExpectRefusal(reading, kName + "\" line ", "the clock runs past its end", c.body);
    }
  }
}

// A recording is replayed alone: after another input, or followed by one, it is refused.
TEST(RecordingReaderTest, ReadsARecordingAlone) {
  const std::string recording = std::string(kHeader) + "@1\n";
  struct Case {
    std::vector<std::string> texts;
    std::string where;
    std::string said;
  };
  const Case cases[] = {
      {{"+left\n", recording}, "more1.txt\" line 1:", "a recording is replayed alone"},
      {{"", recording}, "more1.txt\" line 1:", "a recording is replayed alone"},
      {{recording, "+left\n"}, "more1.txt\" line 1:", "nothing can follow a recording"},
      {{recording, ""}, "more1.txt\" line 1:", "nothing can follow a recording"},
      {{recording, recording}, "more1.txt\" line 1:", "nothing can follow a recording"},
  };
  for (const Case& c : cases) ExpectRefusal(ReadAll(c.texts), c.where, c.said, c.texts[0] + c.texts[1]);

  // Scripts read together make one script.
  const Reading scripts = ReadAll({"+left\n", "2*-left"});
  ASSERT_EQ(scripts.error, "");
  EXPECT_EQ(scripts.script.Passes(), 3u);
}

// A recording is written a whole line at a time: one that ends inside a line was cut off while it
// was written, and is read up to its last whole line.
TEST(RecordingReaderTest, ReadsACutRecordingToItsLastWholeLine) {
  const std::string whole =
      std::string(kHeader) + "start@4\n@1\n2*+up;@2\ncheck:0123456789abcdef:0123456789abcdef\n";
  // Where the text ends: after the first place that a piece of text ends in the whole one.
  const auto upTo = [&whole](const std::string& piece) {
    return whole.substr(0, whole.find(piece) + piece.size());
  };
  struct Case {
    std::string text;
    std::uint64_t passes;
    std::uint64_t checks;
    std::string line;
  };
  const Case cases[] = {
      {upTo("start@"), 0, 0, "2"},
      {upTo("@1"), 0, 0, "3"},
      {upTo("2*+up;@"), 1, 0, "4"},
      {upTo("2*+up;@2"), 1, 0, "4"},
      {upTo("check:0123456789abcdef:0123456789abcde"), 3, 0, "5"},
      {whole.substr(0, whole.size() - 1), 3, 0, "5"},
      {whole + "+u", 3, 1, "6"},
  };
  for (const Case& c : cases) {
    const Reading reading = Read(c.text);
    ASSERT_EQ(reading.error, "") << c.text;
    EXPECT_EQ(reading.script.Passes(), c.passes) << c.text;
    EXPECT_EQ(reading.script.Checks(), c.checks) << c.text;
    EXPECT_EQ(reading.note, "the recording \"" + kName + "\" is cut off in line " + c.line +
                                ": replaying its first " + std::to_string(c.passes) + " passes")
        << c.text;
  }
  EXPECT_EQ(Read(whole).note, "");

  // Cut inside its first line, a recording could still read as one with a setting cut short.
  const std::string first = kHeader;
  for (const std::size_t size : {std::size_t{19}, std::size_t{21}, first.size() - 4, first.size() - 1}) {
    const Reading reading = Read(first.substr(0, size));
    ExpectRefusal(reading, kName + "\" line 1:", "the recording is cut off in its first line",
                  first.substr(0, size));
  }
}

// Whatever a recording holds, its compact form stays within its text's size, however long its
// lines or its passes.
TEST(RecordingReaderTest, KeepsHostileInputCompact) {
  std::string events;
  while (events.size() < (std::size_t{4} << 20)) events += "move:-1,-1;+up;~key:255:alt;restore:1x1;hide;";
  events += "@0";
  std::string readings = "@";
  while (readings.size() < (std::size_t{4} << 20)) readings += "0,1,";
  readings += "0";
  std::string places;
  while (places.size() < (std::size_t{1} << 20)) places += "move:-16777216,-1\nmove:-2,-64\n";
  const std::string huge = " " + std::string(std::size_t{8} << 20, ' ') + ".";
  for (const std::string& body : {events, readings, places, huge}) {
    const std::string text = std::string(kHeader) + body + "\n";
    const Reading reading = Read(text);
    ASSERT_EQ(reading.error, "") << body.substr(0, 40);
    EXPECT_LE(reading.script.Bytes(), text.size()) << body.substr(0, 40);
  }
}

}  // namespace
