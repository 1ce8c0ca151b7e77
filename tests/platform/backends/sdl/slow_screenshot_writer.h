#pragma once
// A screenshot writer as slow as a test wants: each screenshot (told apart by its width) is
// written only once the test lets it through. A watchdog can let everything through should the
// test's own thread wait for the writer, so that such a fault fails the test instead of hanging it.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace test_backends {

struct SlowWriter {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::uint32_t> begun;
  std::vector<std::uint32_t> written;
  std::size_t letThrough = 0;

  void Reset(std::size_t through) {
    const std::lock_guard<std::mutex> lock(mutex);
    begun.clear();
    written.clear();
    letThrough = through;
  }
  void LetThrough(std::size_t count) {
    const std::lock_guard<std::mutex> lock(mutex);
    letThrough += count;
    changed.notify_all();
  }
  // Waits until the writer has begun `begunCount` screenshots and finished `writtenCount`.
  void WaitFor(std::size_t begunCount, std::size_t writtenCount) {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return begun.size() >= begunCount && written.size() >= writtenCount; });
  }
};

inline SlowWriter g_slowWriter;

inline void WriteSlowly(const std::vector<std::uint8_t>& pixels, std::uint32_t width, std::uint32_t height,
                        std::uint32_t bitsPerPixel) {
  std::unique_lock<std::mutex> lock(g_slowWriter.mutex);
  EXPECT_EQ(pixels.size(), std::size_t{width} * height * (bitsPerPixel / 8));
  g_slowWriter.begun.push_back(width);
  g_slowWriter.changed.notify_all();
  g_slowWriter.changed.wait(lock, [] { return g_slowWriter.letThrough > g_slowWriter.written.size(); });
  g_slowWriter.written.push_back(width);
  g_slowWriter.changed.notify_all();
}

// Runs the call; should it not have returned after a generous grace period, lets every screenshot
// through so that it can. Returns whether it had to.
template <typename Call>
bool WaitedForTheWriter(Call call) {
  std::mutex mutex;
  std::condition_variable returned;
  bool done = false;
  bool rescued = false;
  std::thread watchdog([&] {
    std::unique_lock<std::mutex> lock(mutex);
    if (returned.wait_for(lock, std::chrono::seconds(10), [&] { return done; })) return;
    rescued = true;
    g_slowWriter.LetThrough(1000);
  });
  call();
  {
    const std::lock_guard<std::mutex> lock(mutex);
    done = true;
  }
  returned.notify_one();
  watchdog.join();
  return rescued;
}

}  // namespace test_backends
