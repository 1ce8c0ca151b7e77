#include "platform/screen/screen_frames.h"

#include "platform/pixels/frame.h"
#include "platform/seam/backend.h"

namespace platform {

namespace {

// A number for each frame that the screen shows, which no other frame of the process has: a window
// that outlives one run of the demo sees the frames of the next as new ones.
std::uint64_t NextFrameNumber() {
  static std::uint64_t last = 0;
  return ++last;
}

}  // namespace

bool ScreenFrames::NotesChanges(std::size_t rowBytes, std::uint32_t height) {
  return holdsShown_ && windowTakesChanges_ && notingCopy_.Prepare(rowBytes, height);
}

void ScreenFrames::Copy(std::uint8_t* screen, std::size_t screenPitch, std::size_t left, std::uint32_t top,
                        const std::uint8_t* from, std::size_t fromPitch, std::size_t bytes,
                        std::uint32_t rows) {
  notingCopy_.Copy(screen, screenPitch, left, top, from, fromPitch, bytes, rows);
  noted_ = true;
}

void ScreenFrames::Show(const std::uint8_t* pixels, std::uint32_t pitch, std::uint32_t width,
                        std::uint32_t height, std::uint32_t bitsPerPixel) {
  const FrameChanges changes = notingCopy_.Changes(shown_);
  Frame frame;
  frame.pixels = pixels;
  frame.pitch = pitch;
  frame.width = width;
  frame.height = height;
  frame.bitsPerPixel = bitsPerPixel;
  frame.number = NextFrameNumber();
  frame.changes = noted_ && holdsShown_ ? &changes : nullptr;
  holdsShown_ = false;
  noted_ = false;
  windowTakesChanges_ = CurrentBackend().Present(frame);
  shown_ = frame.number;
  holdsShown_ = true;
}

void ScreenFrames::ShowUndrawn(std::uint32_t width, std::uint32_t height, std::uint32_t bitsPerPixel) {
  Frame frame;
  frame.width = width;
  frame.height = height;
  frame.bitsPerPixel = bitsPerPixel;
  frame.number = NextFrameNumber();
  Touched();
  windowTakesChanges_ = CurrentBackend().Present(frame);
  shown_ = frame.number;
}

}  // namespace platform
