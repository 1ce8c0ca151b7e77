#include "replay/run_clip.h"

#include <algorithm>

namespace replay {
namespace {

// Follows the search's frames: the last pass complete at or before each time.
class ClipWatch final : public RunObserver {
 public:
  explicit ClipWatch(const RunSettings& settings)
      : settings_(settings),
        latest_(std::max(settings.clipsFrom ? settings.fromMicroseconds : 0,
                         settings.clipsTo ? settings.toMicroseconds : 0)) {}

  bool FrameShown(const platform::Frame&, std::uint64_t pass, std::uint64_t microseconds) override {
    if (microseconds <= settings_.fromMicroseconds) fromPass_ = pass;
    if (microseconds <= settings_.toMicroseconds) toPass_ = pass;
    found_ = microseconds > latest_;
    return true;
  }

  // Whether a pass complete after both times has run: the passes at them are known.
  bool Found() const { return found_; }
  std::uint64_t FromPass() const { return fromPass_; }
  std::uint64_t ToPass() const { return toPass_; }

 private:
  const RunSettings& settings_;
  std::uint64_t latest_;
  std::uint64_t fromPass_ = 1;
  std::uint64_t toPass_ = 1;
  bool found_ = false;
};

}  // namespace

int FitRunToClip(const Script& script, RunSettings* settings,
                 const std::function<bool(std::uint64_t passes)>& between) {
  if (!settings->clipsFrom && !settings->clipsTo) return 0;
  // The search reports nothing and writes nothing; it ends where the run itself would at the latest.
  RunSettings search = *settings;
  search.out.clear();
  search.state = false;
  search.verify = false;
  search.firstReported = 1;
  ClipWatch watch(*settings);
  {
    Run run(search, script, nullptr, &watch);
    while (!watch.Found() && run.Step()) {
      if (between && !between(run.Passes())) return 1;
    }
    // A search that departed from the recording before it found the passes has said so.
    if (!watch.Found() && run.Ended() && run.Status() != 0) return run.Status();
  }
  if (settings->clipsFrom) settings->firstReported = watch.FromPass();
  if (settings->clipsTo) settings->frames = watch.ToPass();
  return 0;
}

}  // namespace replay
