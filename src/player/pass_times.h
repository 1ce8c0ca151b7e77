#pragma once
// When each pass of a recording is shown, known from the recording alone, before any pass is run:
// the recorded clock when the pass's frame was complete, in microseconds from the first pass's
// start, with every long gap shown as a short pause (shown_time.h), exactly as a run reports it.
// And the other way round: the pass at a time, the last one complete at or before it.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "replay/script.h"

namespace player {

class PassTimes {
 public:
  // A gap of more than ShownTime::kLongGapSeconds in the recording, played as a short pause.
  struct LongGap {
    std::uint64_t afterPass = 0;  // the gap lies between this pass and the next
    double recordedSeconds = 0;
  };

  // The most passes that a player takes: some 23 hours at a hundred passes a second, their times
  // 64 MiB.
  static constexpr std::uint64_t kMostPasses = std::uint64_t{1} << 23;

  // Reads the times of a recording of at most kMostPasses passes.
  explicit PassTimes(const replay::Script& recording);

  std::uint64_t Passes() const { return times_.size(); }
  // Pass `pass` (from 1 to Passes()).
  std::uint64_t Microseconds(std::uint64_t pass) const { return times_[pass - 1]; }
  // The last pass complete at or before the time, or the first pass when none is.
  std::uint64_t PassAt(std::uint64_t microseconds) const;
  // The last long gap after one of the passes from `from` up to, not including, `to`; or null.
  const LongGap* GapBetween(std::uint64_t from, std::uint64_t to) const;
  std::size_t Bytes() const;

 private:
  std::vector<std::uint64_t> times_;
  std::vector<LongGap> gaps_;  // in the order of their passes
};

}  // namespace player
