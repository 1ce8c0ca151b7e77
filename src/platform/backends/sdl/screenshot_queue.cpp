/*
 * Add queues a frame and wakes the writer thread, which passes the front one to the sink and then
 * removes it. Stop sets a flag and trims the queue to its front. The thread ends only when stopped
 * with nothing held, so that last shot is still written before the destructor's join returns.
 */
#include "platform/backends/sdl/screenshot_queue.h"

#include <utility>

namespace platform {

ScreenshotQueue::ScreenshotQueue(Sink sink) : sink_(sink) {}

ScreenshotQueue::~ScreenshotQueue() {
  Stop();
  if (writer_.joinable()) writer_.join();
}

bool ScreenshotQueue::HasRoom(std::size_t count) const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return !stopped_ && shots_.size() + count <= kMostHeld;
}

bool ScreenshotQueue::Add(std::vector<std::uint8_t> pixels, std::uint32_t width, std::uint32_t height,
                          std::uint32_t bitsPerPixel) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (stopped_ || shots_.size() >= kMostHeld) return false;
    shots_.push_back(Shot{std::move(pixels), width, height, bitsPerPixel});
  }
  added_.notify_one();
  // The notify above may precede the thread; nothing is lost, since WriteShots tests the queue
  // before it sleeps.
  if (!writer_.joinable()) writer_ = std::thread(&ScreenshotQueue::WriteShots, this);
  return true;
}

std::size_t ScreenshotQueue::Stop() {
  std::size_t letGo = 0;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
    while (shots_.size() > 1) {
      shots_.pop_back();
      ++letGo;
    }
  }
  added_.notify_one();
  return letGo;
}

void ScreenshotQueue::WriteShots() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    added_.wait(lock, [this] { return stopped_ || !shots_.empty(); });
    if (shots_.empty()) return;
    // The shot stays held, and counted, while it is written.
    const Shot& shot = shots_.front();
    // Unlocked, so that Add and Stop need not wait for the sink. The reference stays valid: they
    // change only the deque's back, and this thread alone removes the front.
    lock.unlock();
    sink_(shot.pixels, shot.width, shot.height, shot.bitsPerPixel);
    lock.lock();
    shots_.pop_front();
  }
}

}  // namespace platform
