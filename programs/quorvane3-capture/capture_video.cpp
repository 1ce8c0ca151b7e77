/*
 * Passes every Nth frame with its time to a files::GifVideo, remembering the last interval so that
 * Finished can time the end.
 */
#include "programs/quorvane3-capture/capture_video.h"

#include <cstdio>

#include "platform/pixels/display_palette.h"
#include "support/program_identity.h"

namespace capture {

bool CaptureVideo::Open(const std::string& path, std::uint32_t width, std::uint32_t height,
                        std::uint64_t every, std::string* error) {
  every_ = every;
  return video_.Open(path, width, height, platform::DisplayPalette().data(), error);
}

bool CaptureVideo::FrameShown(const platform::Frame& frame, std::uint64_t microseconds) {
  // The count before the increment decides, so the first frame is taken: with every_ at 3, frames
  // 0, 3 and 6.
  if (frames_++ % every_ != 0) return true;
  if (frames_ > 1) lastInterval_ = microseconds - lastTime_;
  lastTime_ = microseconds;
  std::string error;
  if (video_.AddFrame(frame.pixels, frame.pitch, frame.width, frame.height, microseconds, &error))
    return true;
  std::fprintf(stderr, QUORVANE_CAPTURE_NAME ": %s\n", error.c_str());
  return false;
}

bool CaptureVideo::Finished() {
  // The last frame is shown as long as the one before it.
  std::string error;
  // With the last two frames taken at 60000 and 90000, the video ends at 120000.
  if (video_.Finish(lastTime_ + lastInterval_, &error)) return true;
  std::fprintf(stderr, QUORVANE_CAPTURE_NAME ": %s\n", error.c_str());
  return false;
}

}  // namespace capture
