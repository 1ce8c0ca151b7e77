#pragma once
// The window's screenshots on their way to a file, written on a thread of their own so that the
// loop never waits for one: one is written at a time, and one more may wait for its turn. A
// request beyond these is refused, so that the memory held stays within two frames' copies however
// fast the requests come. At the end, the one being written is finished and one that waits is let
// go.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

class ScreenshotQueue {
 public:
  // Receives a screenshot on the queue's thread: the frame's pixels, rows width x bytes per pixel
  // apart.
  using Sink = void (*)(const std::vector<std::uint8_t>& pixels, std::uint32_t width, std::uint32_t height,
                        std::uint32_t bitsPerPixel);

  // The most screenshots held at once: the one being written and the one that waits.
  static constexpr std::size_t kMostHeld = 2;

  explicit ScreenshotQueue(Sink sink);
  // Stops, and waits for the screenshot being written, if any.
  ~ScreenshotQueue();
  ScreenshotQueue(const ScreenshotQueue&) = delete;
  ScreenshotQueue& operator=(const ScreenshotQueue&) = delete;

  // Whether `count` more screenshots handed over now would be taken: no more than kMostHeld would
  // then be held.
  bool HasRoom(std::size_t count = 1) const;
  // Hands the frame over to be written after those held, without waiting for any. False, with
  // nothing taken, when there is no room, or after Finish.
  bool Add(std::vector<std::uint8_t> pixels, std::uint32_t width, std::uint32_t height,
           std::uint32_t bitsPerPixel);
  // Refuses screenshots from now on and lets go of one that waits, which is never written; the one
  // being written is finished. Returns how many were let go. Does not wait.
  std::size_t Stop();

 private:
  struct Shot {
    std::vector<std::uint8_t> pixels;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t bitsPerPixel = 0;
  };

  void WriteShots();

  Sink sink_;
  mutable std::mutex mutex_;
  std::condition_variable added_;
  // The screenshots held: the first is being written (or about to be), the rest wait. A shot leaves
  // only once written.
  std::deque<Shot> shots_;
  bool stopped_ = false;
  std::thread writer_;  // started with the first screenshot
};

}  // namespace platform
