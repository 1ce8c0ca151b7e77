// The window's screenshots on their way to a file: written one at a time on a thread of their own,
// one more waiting; a request beyond these refused at once, whatever the writing does meanwhile;
// at the end the one being written finished and the one that waits let go. The writer here is as
// slow as the test wants.

#include "platform/backends/sdl/screenshot_queue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "slow_screenshot_writer.h"

namespace {

using test_backends::g_slowWriter;
using test_backends::WriteSlowly;

std::vector<std::uint8_t> Frame(std::uint32_t width) {
  return std::vector<std::uint8_t>(std::size_t{width} * 2);
}

// The test's own thread stands for the loop: every call it makes returns while the writer is held
// up (a call that waited for the writer would never return).
TEST(ScreenshotQueueTest, OneIsWrittenOneWaitsAndTheRestAreRefusedWithoutWaiting) {
  g_slowWriter.Reset(0);
  {
    platform::ScreenshotQueue queue(&WriteSlowly);
    EXPECT_TRUE(queue.HasRoom());
    ASSERT_TRUE(queue.Add(Frame(1), 1, 2, 8));
    g_slowWriter.WaitFor(1, 0);
    ASSERT_TRUE(queue.Add(Frame(2), 2, 2, 8));
    EXPECT_FALSE(queue.HasRoom());
    EXPECT_FALSE(queue.Add(Frame(3), 3, 2, 8));

    // The first written, the second begun: room for one more again.
    g_slowWriter.LetThrough(1);
    g_slowWriter.WaitFor(2, 1);
    EXPECT_TRUE(queue.HasRoom());
    ASSERT_TRUE(queue.Add(Frame(4), 4, 2, 8));
    EXPECT_FALSE(queue.Add(Frame(5), 5, 2, 8));

    // The end: the one that waits is let go, nothing more is taken, and the one being written is
    // finished as the queue goes.
    EXPECT_EQ(queue.Stop(), 1u);
    EXPECT_FALSE(queue.HasRoom());
    EXPECT_FALSE(queue.Add(Frame(6), 6, 2, 8));
    g_slowWriter.LetThrough(1);
  }
  EXPECT_EQ(g_slowWriter.begun, (std::vector<std::uint32_t>{1, 2}));
  EXPECT_EQ(g_slowWriter.written, (std::vector<std::uint32_t>{1, 2}));
}

// A screenshot handed over just before the end is written all the same: it is the one being
// written, even when the writer has not begun it yet.
TEST(ScreenshotQueueTest, TheLastOneHandedOverAloneIsWrittenAtTheEnd) {
  g_slowWriter.Reset(1);
  {
    platform::ScreenshotQueue queue(&WriteSlowly);
    ASSERT_TRUE(queue.Add(Frame(7), 7, 2, 8));
    EXPECT_EQ(queue.Stop(), 0u);
  }
  EXPECT_EQ(g_slowWriter.written, std::vector<std::uint32_t>{7});
}

}  // namespace
