#pragma once
// The window's screenshots: the frame on screen, at the picture's own size, copied and handed to
// the queue whose thread writes it, so that the loop never waits for one. When the window did not
// keep the frame that it shows (it took the frame's marks instead of comparing), the next present
// hands its frame over instead. One screenshot at a time, one more waiting, and a request beyond
// these refused with a line on stderr.

#include <cstddef>
#include <cstdint>

#include "platform/backends/sdl/screenshot_queue.h"
#include "platform/pixels/frame.h"
#include "platform/pixels/shown_frame.h"

namespace platform {

class SdlScreenshots {
 public:
  // Null: screenshots are not taken.
  explicit SdlScreenshots(ScreenshotQueue::Sink sink);

  // F12: hands over the frame that the window kept, of the display's depth, or has the next
  // present hand over its frame when the window did not keep the one it shows, or refuses with a
  // line when the queue has no room.
  void Ask(const ShownFrame& kept, std::uint32_t bitsPerPixel);
  // After a present that showed the top-left columns x rows of the frame: the screenshots that
  // waited for it.
  void HandOverWaiting(const Frame& frame, std::uint32_t columns, std::uint32_t rows);
  // Finishes the screenshot being written and lets go of the one that waits; the number let go.
  std::size_t Stop();

 private:
  // Hands a copy of the picture, rows `pitch` bytes apart, to the queue.
  void HandOver(const std::uint8_t* pixels, std::size_t pitch, std::uint32_t width, std::uint32_t height,
                std::uint32_t bitsPerPixel);

  bool taken_;  // there is a sink
  ScreenshotQueue queue_;
  std::size_t waiting_ = 0;  // asked for while the frame shown was not kept
};

}  // namespace platform
