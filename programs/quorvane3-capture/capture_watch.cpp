/*
 * Passes each frame to the progress line and the video, where present, and returns the video's
 * verdict.
 */
#include "programs/quorvane3-capture/capture_watch.h"

namespace capture {

CaptureWatch::CaptureWatch(std::uint64_t frames, CaptureVideo* video, bool progress)
    : video_(video), showProgress_(progress) {
  if (showProgress_) progress_.Start(frames);
}

bool CaptureWatch::FrameShown(const platform::Frame& frame, std::uint64_t pass, std::uint64_t microseconds) {
  if (showProgress_) progress_.Pass(pass);
  return video_ == nullptr || video_->FrameShown(frame, microseconds);
}

bool CaptureWatch::Finished() {
  // The progress line ends first, because finishing the video can print an error.
  progress_.Finish();
  return video_ == nullptr || video_->Finished();
}

void CaptureWatch::BeforeMessage() { progress_.Finish(); }

}  // namespace capture
