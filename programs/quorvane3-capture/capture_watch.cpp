#include "programs/quorvane3-capture/capture_watch.h"

namespace capture {

CaptureWatch::CaptureWatch(std::uint64_t frames, CaptureVideo* video, bool progress)
    : video_(video), showProgress_(progress) {
  if (showProgress_) progress_.Start(frames);
}

replay::RunObserver CaptureWatch::Observer() {
  return {.context = this, .frameShown = &FrameShown, .finished = &Finished, .beforeMessage = &BeforeMessage};
}

bool CaptureWatch::FrameShown(void* context, const platform::Frame& frame, std::uint64_t microseconds) {
  CaptureWatch& self = *static_cast<CaptureWatch*>(context);
  if (self.showProgress_) self.progress_.Pass(++self.frames_);
  return self.video_ == nullptr || CaptureVideo::FrameShown(self.video_, frame, microseconds);
}

bool CaptureWatch::Finished(void* context) {
  CaptureWatch& self = *static_cast<CaptureWatch*>(context);
  self.progress_.Finish();
  return self.video_ == nullptr || CaptureVideo::Finished(self.video_);
}

void CaptureWatch::BeforeMessage(void* context) { static_cast<CaptureWatch*>(context)->progress_.Finish(); }

}  // namespace capture
