#pragma once
// A player's position as text: the progress bar's line ("01:23.45 / 09:58.10 2x paused") and the
// page's ("pass 120 of 6000, 1.31 s"). Each is written into a fixed buffer, so that a program may
// draw it every frame without allocating.

#include <array>
#include <cstdint>

#include "player/pass_times.h"

namespace player {

struct Position {
  std::uint64_t pass = 0;  // 0: none shown
  std::uint64_t passes = 0;
  std::uint64_t microseconds = 0;  // the pass's time
  std::uint64_t totalMicroseconds = 0;
  int speedStep = 0;  // the speed is 2 to this power
  bool paused = false;
  bool backwards = false;
};

using PositionLine = std::array<char, 96>;

// "01:23.45 / 09:58.10" (minutes, seconds and hundredths, rounded down), the speed ("1x", "8x",
// "1/8x"), then "paused", or "backwards" while playing backwards.
PositionLine ProgressText(const Position& position);
// "pass 120 of 6000, 1.31 s".
PositionLine PageText(const Position& position);
// What the programs say of a long gap that playing went over, after their names: "3600.000 s went
// by in the recording after pass 4 (...): played as a pause of 1 s". Room for the longest: a gap of
// 2^64 counts at one count a second, after pass PassTimes::kMostPasses.
using GapLine = std::array<char, 192>;
GapLine LongGapText(const PassTimes::LongGap& gap);

}  // namespace player
