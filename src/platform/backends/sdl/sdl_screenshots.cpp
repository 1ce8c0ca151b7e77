#include "platform/backends/sdl/sdl_screenshots.h"

#include <sys/mman.h>

#include <cstdio>
#include <utility>
#include <vector>

#include "platform/pixels/pixel_format.h"
#include "support/program_identity.h"

namespace platform {

SdlScreenshots::SdlScreenshots(ScreenshotQueue::Sink sink) : taken_(sink != nullptr), queue_(sink) {}

void SdlScreenshots::Ask(const ShownFrame& kept, std::uint32_t bitsPerPixel) {
  if (!taken_) return;
  // Refused before the frame is copied: the loop never waits for a screenshot, and the memory held
  // for them stays within two frames, counting those that wait for the next present.
  if (!queue_.HasRoom(waiting_ + 1)) {
    std::fputs(QUORVANE_DEMO_NAME ": no screenshot: one is being saved and another waits\n", stderr);
    return;
  }
  if (kept.Pixels() == nullptr && kept.Outdated()) {
    // The window shows a frame that was not kept: the next present hands its frame over.
    ++waiting_;
    return;
  }
  if (kept.Pixels() == nullptr) {
    std::fputs(QUORVANE_DEMO_NAME ": no screenshot: the window shows no picture yet\n", stderr);
    return;
  }
  HandOver(kept.Pixels(), kept.RowBytes(), kept.Width(), kept.Height(), bitsPerPixel);
}

void SdlScreenshots::HandOverWaiting(const Frame& frame, std::uint32_t columns, std::uint32_t rows) {
  for (; waiting_ > 0; --waiting_) HandOver(frame.pixels, frame.pitch, columns, rows, frame.bitsPerPixel);
}

std::size_t SdlScreenshots::Stop() { return queue_.Stop(); }

void SdlScreenshots::HandOver(const std::uint8_t* pixels, std::size_t pitch, std::uint32_t width,
                              std::uint32_t height, std::uint32_t bitsPerPixel) {
  const std::size_t rowBytes = std::size_t{width} * BytesPerPixel(bitsPerPixel);
  std::vector<std::uint8_t> copy;
  copy.reserve(rowBytes * height);
  // A large copy is made of huge pages where the system gives them: fresh memory costs a fault per
  // page at its first touch, which at 16384 x 16384 made the copy twenty times slower.
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  const auto start = reinterpret_cast<std::uintptr_t>(copy.data());
  const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t end = (start + copy.capacity()) & ~(kHugePage - 1);
  if (end > first) ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
  for (std::uint32_t row = 0; row < height; ++row)
    copy.insert(copy.end(), pixels + row * pitch, pixels + row * pitch + rowBytes);
  queue_.Add(std::move(copy), width, height, bitsPerPixel);
}

}  // namespace platform
