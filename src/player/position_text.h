#pragma once
// A player's position as text: the progress bar's line ("01:23.45 / 09:58.10 2x paused") and the
// page's ("pass 120 of 6000, 1.31 s"). Each is written into a fixed buffer, so that a program may
// draw it every frame without allocating.

#include <array>
#include <cstdint>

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

}  // namespace player
