#pragma once
// A clip of a run: the passes from the pass at one time to the pass at another. The pass at time T
// is the last pass complete at or before T (the first pass when none is), a pass's time being the
// run's clock when its frame was complete, as RunObserver::FrameShown reports it. That time is only
// known once the pass has run, and the pass at T only once the pass after it has: a run without
// any output finds the passes first, up to the first pass complete after the later time.

#include <cstdint>
#include <functional>

#include "replay/run.h"
#include "replay/run_settings.h"
#include "replay/script.h"

namespace replay {

// Turns the settings' clip times (FitRunToScript has taken them) into passes: a clip from the pass
// at --from reports frames and state lines from that pass on, and one to the pass at --to ends
// there, which writes its picture. Runs the demo as the run itself would, in the current working
// directory; `between` is called after each of its passes with the passes run, and false from it
// stops the search. Returns 0 once the settings are fitted; else the status of a search that
// ended the run, which has said why (a departure from the recording), or 1 when `between` stopped it.
int FitRunToClip(const Script& script, RunSettings* settings,
                 const std::function<bool(std::uint64_t passes)>& between = nullptr);

}  // namespace replay
