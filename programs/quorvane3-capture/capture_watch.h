#pragma once
// What follows the capture tool's run frame by frame besides its state lines: the progress line on
// a terminal, and the video when one is asked for.

#include <cstdint>

#include "platform/backends/backend.h"
#include "programs/quorvane3-capture/capture_video.h"
#include "programs/quorvane3-capture/progress_line.h"
#include "replay/capture_replay.h"

namespace capture {

class CaptureWatch {
 public:
  // Follows a run of `frames` frames, with the video when it is not null; `progress` shows the
  // progress line (never when the state lines go to the same terminal).
  CaptureWatch(std::uint64_t frames, CaptureVideo* video, bool progress);
  // The observer to give the run.
  replay::RunObserver Observer();

 private:
  static bool FrameShown(void* context, const platform::Frame& frame, std::uint64_t microseconds);
  static bool Finished(void* context);
  static void BeforeMessage(void* context);

  ProgressLine progress_;
  CaptureVideo* video_;
  bool showProgress_;
  std::uint64_t frames_ = 0;  // shown so far
};

}  // namespace capture
