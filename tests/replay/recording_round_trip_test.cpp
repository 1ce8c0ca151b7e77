// What RecordingWriter writes, ScriptReader reads back as it was: the window, the set-up's readings,
// every pass with its events and readings, and every check after the pass it follows.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/win32/win32_types.h"
#include "replay/recording_writer.h"
#include "replay/script_reader.h"

namespace {

using platform::Event;
using platform::EventKind;
using replay::Pass;

constexpr std::uint64_t kLastCount = 9223372036854775807u;  // the counter's end: 2^63 - 1

// Events at the edges of what the text holds.
const Event kEdgeEvents[] = {
    {.kind = EventKind::KeyDown, .virtualKey = VK_LEFT},
    {.kind = EventKind::KeyDown, .virtualKey = VK_UP, .repeat = true},
    {.kind = EventKind::KeyUp, .virtualKey = VK_RIGHT, .alt = true},
    {.kind = EventKind::KeyDown, .virtualKey = VK_DOWN, .alt = true, .repeat = true},
    {.kind = EventKind::KeyUp, .virtualKey = VK_ESCAPE},
    {.kind = EventKind::KeyDown, .virtualKey = 0},
    {.kind = EventKind::KeyUp, .virtualKey = 255, .alt = true},
    {.kind = EventKind::KeyDown, .virtualKey = 'A'},
    {.kind = EventKind::Close},
    {.kind = EventKind::Moved, .x = -16777216, .y = 16777216},
    {.kind = EventKind::Moved, .x = -1, .y = 0},
    {.kind = EventKind::Moved, .x = 64, .y = -65},
    {.kind = EventKind::Resized, .width = 0, .height = 0},
    {.kind = EventKind::Resized, .width = 16384, .height = 16384},
    {.kind = EventKind::Minimized},
    {.kind = EventKind::Restored},
    {.kind = EventKind::Restored, .width = 0, .height = 1},
    {.kind = EventKind::Restored, .width = 1, .height = 0},
    {.kind = EventKind::Restored, .width = 800, .height = 600},
    {.kind = EventKind::Shown},
    {.kind = EventKind::Hidden},
};

// A recording as its writer is given it.
struct Recording {
  replay::RecordedWindow window;
  std::vector<std::uint64_t> setupReadings;
  std::vector<Pass> passes;  // with the checks that follow them
};

// The context must point to the std::string that receives the text. Each call appends, so the
// pieces of several flushes join up in order. It returns true whatever it is given, so a false
// from Flush in Write cannot come from this sink.
bool KeepText(void* context, const char* text, std::size_t size) {
  static_cast<std::string*>(context)->append(text, size);
  return true;
}

// Writes the recording, handing the text on after the passes that `flushEvery` says.
std::string Write(const Recording& recording, std::size_t flushEvery) {
  // Declared before the writer, which is given its address, so the string is still there when the
  // writer is destroyed.
  std::string text;
  replay::RecordingWriter writer(&KeepText, &text);
  writer.Begin(recording.window, recording.setupReadings);
  // AddCheck names no pass, so a check has to be added directly after the pass it belongs to. The
  // flush waits until both are in.
  for (std::size_t index = 0; index < recording.passes.size(); ++index) {
    const Pass& pass = recording.passes[index];
    writer.AddPass(pass);
    if (pass.checked) writer.AddCheck(pass.check);
    // What has been handed on is always whole lines.
    if (index % flushEvery == 0) {
      // Index 0 always flushes. With flushEvery 2 the flushes follow indices 0, 2, 4; with 1000 a
      // short recording is flushed here only once. Zero is not allowed, since it is the divisor.
      EXPECT_TRUE(writer.Flush());
      // The empty test has to come first, because back() on an empty string is undefined.
      EXPECT_TRUE(text.empty() || text.back() == '\n');
    }
  }
  // Hands on whatever was added since the last flush in the loop. A recording without passes gets
  // its only flush here.
  EXPECT_TRUE(writer.Flush());
  return text;
}

// Writes the recording, parses the text into a fresh Script, and compares that with the original
// part by part. A failed ASSERT leaves only this function, so the caller goes on to its next case,
// and the label tells which one failed.
void ExpectReadBack(const Recording& recording, std::size_t flushEvery, const std::string& label) {
  const std::string text = Write(recording, flushEvery);
  replay::Script script;
  replay::ScriptReader reader(&script);
  std::string error;
  ASSERT_TRUE(reader.ReadText("written.rec", text, &error)) << label << ": " << error;
  EXPECT_EQ(reader.Note(), "") << label;
  EXPECT_TRUE(script.recorded) << label;
  EXPECT_EQ(script.window, recording.window) << label;
  EXPECT_EQ(script.setupReadings, recording.setupReadings) << label;
  std::vector<Pass> passes;
  replay::Script::Player player(script);
  // The passes are compared as the player hands them out, one by one, not as the script stores
  // them.
  for (const Pass* pass = player.Next(); pass != nullptr; pass = player.Next()) passes.push_back(*pass);
  // Has to stop on a difference in size, since the loop below indexes both vectors with the same
  // index.
  ASSERT_EQ(passes.size(), recording.passes.size()) << label;
  for (std::size_t index = 0; index < passes.size(); ++index)
    ASSERT_EQ(passes[index], recording.passes[index]) << label << ", pass " << index + 1;
}

Pass Readings(std::vector<std::uint64_t> readings) {
  Pass pass;
  pass.readings = std::move(readings);
  return pass;
}

Recording Make(const replay::RecordedWindow& window, std::vector<std::uint64_t> setupReadings,
               std::vector<Pass> passes) {
  Recording recording;
  recording.window = window;
  recording.setupReadings = std::move(setupReadings);
  recording.passes = std::move(passes);
  return recording;
}

// Works on its own copy of the pass, so everyEvent can be passed in twice with different checks
// and still be used unchecked in between.
Pass Checked(Pass pass, std::uint64_t state, std::uint64_t picture) {
  pass.checked = true;
  pass.check = {state, picture};
  return pass;
}

TEST(RecordingRoundTripTest, EdgeValuesReadBackAsWritten) {
  Pass everyEvent;
  for (const Event& event : kEdgeEvents) everyEvent.events.push_back(event);
  // Values on both sides of 2^7 and 2^14, along with 0 and 1.
  everyEvent.readings = {0, 1, 127, 128, 16383, 16384};
  struct Case {
    const char* label;
    Recording recording;
  };
  const replay::RecordedWindow window{
      .area = {.x = 0, .y = 0, .width = 640, .height = 480}, .bitsPerPixel = 8, .clockFrequency = 1000000};
  // Readings are steps that add up to the clock's count. In the set-up case kLastCount - 1 and 1
  // reach exactly 2^63 - 1, so the pass after it can only add zeros. The same holds for the case
  // that starts with a reading of kLastCount. In the checked cases, neighbouring passes hold the
  // same events and readings and may differ only in their check.
  const Case cases[] = {
      {"nothing at all", Recording{}},
      {"the edges of the window", Make({.area = {.x = -16777216, .y = 16777216, .width = 16384, .height = 0},
                                        .bitsPerPixel = 32,
                                        .clockFrequency = replay::kFastestClock},
                                       {0}, {})},
      {"set-up readings to the counter's end",
       Make({.area = {.x = 0, .y = 0, .width = 1, .height = 16384}, .bitsPerPixel = 16, .clockFrequency = 1},
            {kLastCount - 1, 1}, {Pass{}, Readings({0, 0})})},
      {"a pass's readings to the counter's end",
       Make(window, {}, {Readings({kLastCount}), Readings({0}), Pass{}})},
      {"every event in one pass, checked",
       Make(window, {5, 7},
            {Checked(everyEvent, 0, ~std::uint64_t{0}), everyEvent,
             Checked(everyEvent, 0x0123456789abcdefu, 0xfedcba9876543210u)})},
      {"equal passes on both sides of a check",
       Make(window, {},
            {Readings({3}), Checked(Readings({3}), 1, 2), Readings({3}), Checked(Readings({3}), 1, 2),
             Checked(Pass{}, 3, 4), Checked(Pass{}, 3, 4)})},
  };
  for (const Case& c : cases) {
    // Flushing must not change what is read back, so each case is written with three different
    // spacings.
    for (const std::size_t flushEvery : {std::size_t{1}, std::size_t{2}, std::size_t{1000}})
      ExpectReadBack(c.recording, flushEvery, c.label);
  }
}

TEST(RecordingRoundTripTest, RandomPassesReadBackAsWritten) {
  // The fixed seed gives the same recordings on every run, so a failing round can be repeated.
  std::mt19937_64 random(20240611);
  for (int round = 0; round < 40; ++round) {
    Recording recording;
    // The cast comes before the subtraction, so the result is signed: 0 to 4000 becomes -2000 to
    // 2000. The depth is 8, 16 or 32, and the added 1 keeps the frequency from being zero.
    recording.window = {.area = {.x = static_cast<std::int32_t>(random() % 4001) - 2000,
                                 .y = static_cast<std::int32_t>(random() % 4001) - 2000,
                                 .width = static_cast<std::uint32_t>(random() % 2000),
                                 .height = static_cast<std::uint32_t>(random() % 2000)},
                        .bitsPerPixel = 8u << (random() % 3),
                        .clockFrequency = 1 + random() % 1000000000};
    // Readings of ~11 ms with jitter, now and then a long one or none, so that runs of equal
    // passes come and go; the counter kept well within its range.
    for (std::uint64_t reading = random() % 3; reading > 0; --reading)
      recording.setupReadings.push_back(random() % 100000);
    // Starts as an empty pass, so a repeat drawn for the first pass is an empty pass too.
    Pass last;
    for (int index = 0, passes = static_cast<int>(random() % 400); index < passes; ++index) {
      Pass pass;
      if (random() % 4 == 0) {
        pass = last;  // a run of equal passes
      } else {
        // Seven passes in eight get no events, the others 0 to 4. The count is drawn once, when
        // the loop starts.
        for (std::uint64_t events = random() % 8 == 0 ? random() % 5 : 0; events > 0; --events)
          pass.events.push_back(kEdgeEvents[random() % std::size(kEdgeEvents)]);
        // Drawn before the loop, because a draw in its condition would be made anew at every step.
        const std::uint64_t readings = random() % 5;
        // A long reading stays below 2^40. At most 399 passes with 4 readings each make 1596 of
        // them, which add up to less than 2^51, far from the counter's end at 2^63 - 1.
        for (std::uint64_t reading = 0; reading < readings; ++reading)
          pass.readings.push_back(random() % 8 == 0 ? random() % (std::uint64_t{1} << 40)
                                                    : 10900 + random() % 50);
      }
      // Drawn for repeated passes as well, so a check can fall in the middle of a run of equal
      // passes.
      pass.checked = random() % 16 == 0;
      pass.check = pass.checked ? replay::Check{random(), random()} : replay::Check{};
      recording.passes.push_back(pass);
      last = pass;
      last.checked = false;
      last.check = {};
    }
    // The spacing is 1 to 50, never the zero that Write cannot divide by.
    ExpectReadBack(recording, 1 + random() % 50, "round " + std::to_string(round));
  }
}

}  // namespace
