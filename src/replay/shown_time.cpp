#include "replay/shown_time.h"

namespace replay {

std::uint64_t ShownTime::PassBegins(std::uint64_t count) {
  const std::uint64_t gap = count - last_;
  last_ = count;
  // A recording's frequency is at most 10^15, so the product fits.
  if (!recorded_ || gap <= kLongGapSeconds * frequency_) return 0;
  skipped_ += gap;
  ++longGaps_;
  return gap;
}

std::uint64_t ShownTime::Microseconds() const {
  // At most 2^40 passes of at most kLongGapSeconds each, and as many short pauses: well within
  // 64 bits.
  const auto recorded = static_cast<std::uint64_t>(static_cast<long double>(last_ - skipped_) * 1000000.0L /
                                                   static_cast<long double>(frequency_));
  return recorded + longGaps_ * kLongGapShownSeconds * 1000000;
}

double ShownTime::Seconds() const {
  return static_cast<double>(last_ - skipped_) / static_cast<double>(frequency_) +
         static_cast<double>(longGaps_ * kLongGapShownSeconds);
}

}  // namespace replay
