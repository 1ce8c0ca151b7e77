#pragma once
// What follows the capture tool's run frame by frame besides its state lines: the progress line on
// a terminal, and the video when one is asked for.

#include <cstdint>

#include "platform/seam/backend.h"
#include "programs/quorvane3-capture/capture_video.h"
#include "programs/quorvane3-capture/progress_line.h"
#include "replay/run.h"

namespace capture {

class CaptureWatch final : public replay::RunObserver {
 public:
  // Follows a run of `frames` frames, with the video when it is not null; `progress` shows the
  // progress line (never when the state lines go to the same terminal).
  CaptureWatch(std::uint64_t frames, CaptureVideo* video, bool progress);

  bool FrameShown(const platform::Frame& frame, std::uint64_t pass, std::uint64_t microseconds) override;
  bool Finished() override;
  void BeforeMessage() override;

 private:
  ProgressLine progress_;
  CaptureVideo* video_;
  bool showProgress_;
};

}  // namespace capture
