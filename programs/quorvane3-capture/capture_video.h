#pragma once
// The capture tool's moving picture: every Nth frame of the run into an animated GIF, each shown
// for as long as the run's clock says.

#include <cstdint>
#include <string>

#include "files/gif_video.h"
#include "platform/seam/backend.h"

namespace capture {

class CaptureVideo {
 public:
  // Opens the video with a screen of the given size. False with one line.
  bool Open(const std::string& path, std::uint32_t width, std::uint32_t height, std::uint64_t every,
            std::string* error);
  // Takes a frame complete at `microseconds` on the run's clock, and ends the video after the
  // last. False after one line on stderr.
  bool FrameShown(const platform::Frame& frame, std::uint64_t microseconds);
  bool Finished();

 private:
  files::GifVideo video_;
  std::uint64_t every_ = 1;
  std::uint64_t frames_ = 0;        // frames shown so far
  std::uint64_t lastTime_ = 0;      // when the last frame taken was complete
  std::uint64_t lastInterval_ = 0;  // and how long before that the one before was
};

}  // namespace capture
