// A recording's time as a playback and a video show it: a long gap between two passes is shown as
// a short pause, everything else as it was recorded, and a script's clock as it runs.

#include "replay/shown_time.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(ShownTimeTest, ALongGapIsShownAsAShortPause) {
  struct Step {
    std::uint64_t count;         // when the pass begins, from the first pass
    std::uint64_t gap;           // what PassBegins returns
    std::uint64_t microseconds;  // then shown
  };
  struct Case {
    const char* name;
    std::uint64_t frequency;
    bool recorded;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"frames of a recording",
       1000000,
       true,
       {{0, 0, 0}, {10010, 0, 10010}, {20030, 0, 20030}, {5020030, 0, 5020030}}},
      {"an hour, then more than five seconds",
       1000000,
       true,
       {{10000, 0, 10000},
        {3600010000, 3600000000, 1010000},
        {3600020000, 0, 1020000},
        {3605020001, 5000001, 2020000},
        {3605030001, 0, 2030000}}},
      {"the counter's end on a slow clock",
       1,
       true,
       {{1, 0, 1000000}, {(std::uint64_t{1} << 63) - 1, (std::uint64_t{1} << 63) - 2, 2000000}}},
      {"the fastest clock",
       1000000000000000,
       true,
       {{5000000000000000, 0, 5000000}, {10000000000000001, 5000000000000001, 6000000}}},
      {"a script's virtual clock", 1000000, false, {{10000, 0, 10000}, {3600010000, 0, 3600010000}}},
  };
  for (const Case& c : cases) {
    replay::ShownTime shown(c.frequency, c.recorded);
    for (const Step& step : c.steps) {
      EXPECT_EQ(shown.PassBegins(step.count), step.gap) << c.name << " at " << step.count;
      EXPECT_EQ(shown.Microseconds(), step.microseconds) << c.name << " at " << step.count;
      EXPECT_DOUBLE_EQ(shown.Seconds(), static_cast<double>(step.microseconds) / 1e6)
          << c.name << " at " << step.count;
    }
  }
}

}  // namespace
