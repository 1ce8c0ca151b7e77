/*
 * Picks one of two clocks at construction and stores its start reading and tick length, from which
 * each later reading computes elapsed milliseconds.
 */
#include "app/frame_timer.h"

#include "platform/win32/timing.h"

FrameTimer::FrameTimer() {
  LARGE_INTEGER counterFrequency{};
  if (QueryPerformanceFrequency(&counterFrequency)) {
    frequency = counterFrequency.QuadPart;
    LARGE_INTEGER count{};
    QueryPerformanceCounter(&count);
    startCount = count.QuadPart;
    markCount = startCount;
    highResolution = true;
    secondsPerTick = static_cast<float>(1.0 / static_cast<double>(frequency));
  } else {
    highResolution = false;
    startTick = GetTickCount();
    markTick = startTick;
    frequency = 1000;
    secondsPerTick = 0.001f;
  }
}

double FrameTimer::Elapsed() const {
  if (highResolution) {
    LARGE_INTEGER count{};
    QueryPerformanceCounter(&count);
    // Subtracting as integers first keeps large counter values exact; only the difference is
    // converted to double.
    const std::int64_t ticks = count.QuadPart - startCount;
    return static_cast<double>(ticks) * secondsPerTick * 1000.0;
  }
  // The unsigned difference survives one wrap of the tick count.
  const std::uint32_t ticks = GetTickCount() - startTick;
  // A start at 4294967290 and a reading of 10 give 16 ticks, about 16 ms.
  return static_cast<double>(ticks) * secondsPerTick * 1000.0;
}
