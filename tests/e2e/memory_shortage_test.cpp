// The demo when memory is short: a window larger than the memory allowed can hold a picture for
// stays open and empty, says so once on stderr, and quits on Escape as ever.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "child_process.h"
#include "demo_window_fixture.h"

namespace e2e {
namespace {

using MemoryShortageTest = DemoWindowFixture;

TEST_F(MemoryShortageTest, AWindowWithoutMemoryForItsPictureSaysSoOnceAndRunsOn) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves far more address space than the limit that this test sets";
#endif
  // 400 MB of address space: the demo's libraries and either the screen's 256 MiB at 8 bits or the
  // window's own picture of 1 GiB, not both.
  launcher_ = {"prlimit", "--as=400000000"};
  ASSERT_NO_FATAL_FAILURE(StartDemo(1024, 768, {"--size", "16384x16384"}));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (DemoErrors().empty() && DemoRunning() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // Frames go on being drawn after the line; none of them says it again.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_TRUE(DemoRunning()) << "the demo ended; it printed:\n" << DemoErrors();
  ASSERT_NO_FATAL_FAILURE(QuitWithEscape());
  const std::string errors = DemoErrors();
  EXPECT_TRUE(errors == "quorvane3: cannot show the window at 16384 x 16384: Out of memory\n" ||
              errors == "quorvane3: not enough memory for a 16384 x 16384 client area\n")
      << errors;
}

}  // namespace
}  // namespace e2e
