#pragma once
// A recording's time as a playback waits it out and a video shows it. The demo's clock runs on
// while the machine sleeps or the demo is held up (stopped, or its window hidden where the window
// system holds it), and the next pass then begins that much later: a gap of more than
// kLongGapSeconds between the starts of two passes is shown as a pause of kLongGapShownSeconds.
// The recorded clock itself, and so everything that the demo draws, stays exact; only the time at
// which a pass is shown changes. A script's virtual clock has no such gaps and is shown as it runs.

#include <cstdint>

namespace replay {

class ShownTime {
 public:
  static constexpr std::uint64_t kLongGapSeconds = 5;
  static constexpr std::uint64_t kLongGapShownSeconds = 1;

  // Counts `frequency` a second; a recording's long gaps are shown short, a script's never.
  ShownTime(std::uint64_t frequency, bool recorded) : frequency_(frequency), recorded_(recorded) {}

  // A pass begins `count` counts after the first pass began (never fewer than the pass before).
  // Returns the counts of the gap since the pass before when that gap is a long one, else 0.
  std::uint64_t PassBegins(std::uint64_t count);

  // When the last pass began, as it is shown: the recorded time with each long gap as a short
  // pause. In whole microseconds, rounded down, and in seconds.
  std::uint64_t Microseconds() const;
  double Seconds() const;

 private:
  std::uint64_t frequency_;
  bool recorded_;
  std::uint64_t last_ = 0;     // when the last pass began
  std::uint64_t skipped_ = 0;  // the counts of the long gaps
  std::uint64_t longGaps_ = 0;
};

}  // namespace replay
