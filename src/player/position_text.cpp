/*
 * Turns positions and long gaps into text with snprintf, which cuts a line too long for its array
 * but still terminates it. Both position lines count in whole hundredths, so they agree.
 */
#include "player/position_text.h"

#include <cinttypes>
#include <cstdio>

#include "replay/shown_time.h"

namespace player {
namespace {

// Rounds down: 1,319,999 microseconds give 131, shown as 1.31 s.
std::uint64_t Hundredths(std::uint64_t microseconds) { return microseconds / 10000; }

}  // namespace

PositionLine ProgressText(const Position& position) {
  const std::uint64_t at = Hundredths(position.microseconds);
  const std::uint64_t total = Hundredths(position.totalMicroseconds);
  char speed[8];
  if (position.speedStep >= 0) {
    std::snprintf(speed, sizeof speed, "%dx", 1 << position.speedStep);
  } else {
    // Step -3 shifts by 3 and gives "1/8x"; a negative shift count would be undefined.
    std::snprintf(speed, sizeof speed, "1/%dx", 1 << -position.speedStep);
  }
  // Paused wins over backwards; the word brings its own space, so forward play leaves none
  // trailing.
  const char* state = position.paused ? " paused" : position.backwards ? " backwards" : "";
  PositionLine line{};
  // 8345 hundredths give 1, 83 % 60 = 23 and 45: "01:23.45"; minutes run on past 59.
  std::snprintf(line.data(), line.size(),
                "%02" PRIu64 ":%02" PRIu64 ".%02" PRIu64 " / %02" PRIu64 ":%02" PRIu64 ".%02" PRIu64 " %s%s",
                at / 6000, at / 100 % 60, at % 100, total / 6000, total / 100 % 60, total % 100, speed,
                state);
  return line;
}

PositionLine PageText(const Position& position) {
  const std::uint64_t at = Hundredths(position.microseconds);
  PositionLine line{};
  std::snprintf(line.data(), line.size(), "pass %" PRIu64 " of %" PRIu64 ", %" PRIu64 ".%02" PRIu64 " s",
                position.pass, position.passes, at / 100, at % 100);
  return line;
}

GapLine LongGapText(const PassTimes::LongGap& gap) {
  GapLine line{};
  std::snprintf(line.data(), line.size(),
                "%.3f s went by in the recording after pass %" PRIu64
                " (the window was hidden, or the machine slept): played as a pause of %" PRIu64 " s",
                gap.recordedSeconds, gap.afterPass, replay::ShownTime::kLongGapShownSeconds);
  return line;
}

}  // namespace player
