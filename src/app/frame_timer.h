#pragma once
// The millisecond clock that measures how long drawing a frame takes: the performance counter
// when the machine has one, the tick count otherwise. It is never reset: every reading is
// measured from its construction.

#include <cstdint>

struct FrameTimer {
  FrameTimer();

  // Milliseconds since construction.
  double Elapsed() const;

  std::int64_t frequency = 0;   // counts per second; 1000 in tick-count mode
  float secondsPerTick = 0.0f;  // 1 / frequency, or 0.001
  std::uint32_t startTick = 0;  // tick count at construction (tick-count mode)
  std::uint32_t markTick = 0;   // a second copy of that reading; nothing reads it
  bool highResolution = false;  // true when the performance counter is used
  std::int64_t startCount = 0;  // counter reading at construction (counter mode)
  std::int64_t markCount = 0;   // a second copy of that reading; nothing reads it
};
