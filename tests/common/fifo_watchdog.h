#pragma once
// Runs a call that is given a FIFO and tells whether the call waited on it. A watchdog thread
// waits for the call to return; if it has not returned after a generous grace period, the
// watchdog opens the FIFO at both ends, which releases an open waiting for a reader or a writer,
// so that a faulty call fails its test instead of hanging it.

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace test_common {

template <typename Call>
bool WaitedOnFifo(const std::string& fifo, Call call) {
  std::mutex mutex;
  std::condition_variable returned;
  bool done = false;
  bool rescued = false;
  int partner = -1;
  std::thread watchdog([&] {
    std::unique_lock<std::mutex> lock(mutex);
    if (returned.wait_for(lock, std::chrono::seconds(5), [&] { return done; })) return;
    rescued = true;
    partner = open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  });
  call();
  {
    std::lock_guard<std::mutex> lock(mutex);
    done = true;
  }
  returned.notify_one();
  watchdog.join();
  if (partner >= 0) close(partner);
  return rescued;
}

}  // namespace test_common
