// The position's text for the progress bar and the page, and the start time's rule.

#include "player/position_text.h"

#include <gtest/gtest.h>

#include <string>

#include "player/start_options.h"

namespace {

// Times are cut to hundredths, not rounded: 83'456'789 µs reads 01:23.45, and 9'999 µs still reads
// 00:00.00. Minutes do not carry into hours, so 7200 s reads 120:00.00. The speed step is a power
// of two, 3 giving 8x and -3 giving 1/8x. The last row is both paused and backwards and shows only
// "paused".
TEST(PositionTextTest, TheProgressBarShowsTimesSpeedAndState) {
  struct Case {
    player::Position position;
    const char* expected;
  };
  const Case cases[] = {
      {{.microseconds = 83'456'789, .totalMicroseconds = 598'100'000}, "01:23.45 / 09:58.10 1x"},
      {{.microseconds = 0, .totalMicroseconds = 9'999, .paused = true}, "00:00.00 / 00:00.00 1x paused"},
      {{.microseconds = 3'599'999'999, .totalMicroseconds = 7'200'000'000, .speedStep = 3},
       "59:59.99 / 120:00.00 8x"},
      {{.microseconds = 61'000'000, .totalMicroseconds = 62'000'000, .speedStep = -3, .backwards = true},
       "01:01.00 / 01:02.00 1/8x backwards"},
      {{.microseconds = 5'000,
        .totalMicroseconds = 62'000'000,
        .speedStep = -1,
        .paused = true,
        .backwards = true},
       "00:00.00 / 01:02.00 1/2x paused"},
  };
  // Copying the text into a std::string makes the comparison one of characters, not of pointers.
  for (const Case& test : cases)
    EXPECT_EQ(std::string(player::ProgressText(test.position).data()), test.expected);
}

TEST(PositionTextTest, ThePageShowsThePassAndItsSeconds) {
  struct Case {
    player::Position position;
    const char* expected;
  };
  // The page counts plain seconds, with no minutes: 3'600'000'000 µs reads 3600.00. Hundredths are
  // cut here too, so 1'319'999 µs reads 1.31.
  const Case cases[] = {
      {{.pass = 120, .passes = 6000, .microseconds = 1'319'999}, "pass 120 of 6000, 1.31 s"},
      {{.pass = 1, .passes = 1, .microseconds = 10'000}, "pass 1 of 1, 0.01 s"},
      {{.pass = 0, .passes = 5, .microseconds = 0}, "pass 0 of 5, 0.00 s"},
      {{.pass = 360000, .passes = 360000, .microseconds = 3'600'000'000}, "pass 360000 of 360000, 3600.00 s"},
  };
  for (const Case& test : cases)
    EXPECT_EQ(std::string(player::PageText(test.position).data()), test.expected);
}

// The line of a long gap holds the longest gap after the last pass that a player takes, whole.
TEST(PositionTextTest, ALongGapIsSaidWhole) {
  struct Case {
    player::PassTimes::LongGap gap;
    const char* expected;
  };
  // A double cannot hold 2^64 - 1, so that literal becomes 2^64 and the text ends in 616. The
  // pause stays 1 s however long the gap.
  const Case cases[] = {
      {{.afterPass = 4, .recordedSeconds = 3600},
       "3600.000 s went by in the recording after pass 4 (the window was hidden, or the machine slept): "
       "played as a pause of 1 s"},
      {{.afterPass = player::PassTimes::kMostPasses, .recordedSeconds = 18446744073709551615.0},
       "18446744073709551616.000 s went by in the recording after pass 8388608 (the window was hidden, or "
       "the machine slept): played as a pause of 1 s"},
  };
  for (const Case& test : cases) EXPECT_EQ(std::string(player::LongGapText(test.gap).data()), test.expected);
}

TEST(PositionTextTest, AStartTimeIsSecondsWithinTheRange) {
  struct Case {
    const char* text;
    bool taken;
    double seconds;
  };
  // The number must fill the whole text: a leading space or a trailing "s" is refused.
  const Case cases[] = {
      {"83.5", true, 83.5}, {"0", true, 0},    {"1e2", true, 100}, {"-1", false, 0}, {"", false, 0},
      {"nan", false, 0},    {"inf", false, 0}, {"12s", false, 0},  {" 1", false, 0}, {"1e9", false, 0},
  };
  for (const Case& test : cases) {
    // A refused text must leave the caller's value alone. -7 shows this because no row expects it
    // as a result.
    double seconds = -7;
    EXPECT_EQ(player::ParseStartSeconds(test.text, &seconds), test.taken) << test.text;
    EXPECT_EQ(seconds, test.taken ? test.seconds : -7) << test.text;
  }
}

}  // namespace
