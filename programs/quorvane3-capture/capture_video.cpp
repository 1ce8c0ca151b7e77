#include "programs/quorvane3-capture/capture_video.h"

#include <cstdio>

#include "platform/pixels/display_palette.h"
#include "support/program_identity.h"

namespace capture {

bool CaptureVideo::Open(const std::string& path, std::uint32_t width, std::uint32_t height, std::uint64_t every,
                        std::string* error) {
  every_ = every;
  return video_.Open(path, width, height, platform::DisplayPalette().data(), error);
}

bool CaptureVideo::FrameShown(void* context, const platform::Frame& frame, std::uint64_t microseconds) {
  CaptureVideo& self = *static_cast<CaptureVideo*>(context);
  if (self.frames_++ % self.every_ != 0) return true;
  if (self.frames_ > 1) self.lastInterval_ = microseconds - self.lastTime_;
  self.lastTime_ = microseconds;
  std::string error;
  if (self.video_.AddFrame(frame.pixels, frame.pitch, frame.width, frame.height, microseconds, &error)) return true;
  std::fprintf(stderr, QUORVANE_CAPTURE_NAME ": %s\n", error.c_str());
  return false;
}

bool CaptureVideo::Finished(void* context) {
  CaptureVideo& self = *static_cast<CaptureVideo*>(context);
  // The last frame is shown as long as the one before it.
  std::string error;
  if (self.video_.Finish(self.lastTime_ + self.lastInterval_, &error)) return true;
  std::fprintf(stderr, QUORVANE_CAPTURE_NAME ": %s\n", error.c_str());
  return false;
}

}  // namespace capture
