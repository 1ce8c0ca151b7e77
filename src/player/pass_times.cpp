#include "player/pass_times.h"

#include <algorithm>

#include "replay/shown_time.h"

namespace player {

PassTimes::PassTimes(const replay::Script& recording) {
  times_.reserve(static_cast<std::size_t>(std::min(recording.Passes(), kMostPasses)));
  // A run's clock at the frame of a pass is the recorded counter after the pass's readings, which
  // an exact replay hands out every one of; it counts from the first pass's start.
  replay::ShownTime shown(recording.window.clockFrequency, true);
  std::uint64_t count = 0;
  replay::Script::Player passes(recording);
  for (const replay::Pass* pass = passes.Next(); pass != nullptr && times_.size() < kMostPasses;
       pass = passes.Next()) {
    for (const std::uint64_t reading : pass->readings) count += reading;
    if (const std::uint64_t gap = shown.PassBegins(count); gap != 0) {
      gaps_.push_back(LongGap{.afterPass = times_.size(),
                              .recordedSeconds = static_cast<double>(gap) /
                                                 static_cast<double>(recording.window.clockFrequency)});
    }
    times_.push_back(shown.Microseconds());
  }
}

std::uint64_t PassTimes::PassAt(std::uint64_t microseconds) const {
  const auto after = std::upper_bound(times_.begin(), times_.end(), microseconds);
  return after == times_.begin() ? 1 : static_cast<std::uint64_t>(after - times_.begin());
}

const PassTimes::LongGap* PassTimes::GapBetween(std::uint64_t from, std::uint64_t to) const {
  // The first gap after `to` or later; the one before it, when it is after `from` or later.
  const auto later =
      std::lower_bound(gaps_.begin(), gaps_.end(), to,
                       [](const LongGap& gap, std::uint64_t pass) { return gap.afterPass < pass; });
  if (later == gaps_.begin()) return nullptr;
  const LongGap& gap = *(later - 1);
  return gap.afterPass >= from ? &gap : nullptr;
}

std::size_t PassTimes::Bytes() const {
  return times_.capacity() * sizeof(std::uint64_t) + gaps_.capacity() * sizeof(LongGap);
}

}  // namespace player
