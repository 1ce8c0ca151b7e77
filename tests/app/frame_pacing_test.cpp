/*
 * Checks the sleep that fills a frame up to ten milliseconds, then the frame timer in both its
 * modes, on a headless backend whose clock moves by exactly what the tests sleep.
 */
#include "app/frame_pacing.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "app/frame_timer.h"
#include "platform/backends/headless_backend.h"
#include "platform/win32/fault_injection.h"
#include "platform/win32/timing.h"

namespace {

TEST(FramePacing, SleepMakesUpTheRestOfTenMilliseconds) {
  struct Case {
    float average;
    std::uint32_t sleep;
  };
  // The average's fraction is dropped before the subtraction: 3.7 gives 10 - 3 = 7, and 9.99 still
  // sleeps 1. From 10.0 on the result stays 0 instead of wrapping below zero.
  const Case cases[] = {{0.0f, 10}, {0.4f, 10}, {3.7f, 7}, {9.0f, 1}, {9.99f, 1}, {10.0f, 0}, {12.0f, 0}};
  for (const Case& c : cases) EXPECT_EQ(PacingSleepMilliseconds(c.average), c.sleep) << c.average;
}

class FrameTimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::InjectedFaults() = {};
    platform::InstallBackend(&backend_);
  }
  void TearDown() override {
    platform::InjectedFaults() = {};
    // Taken out while backend_ still exists, as it is destroyed with the fixture.
    platform::InstallBackend(nullptr);
  }
  platform::HeadlessBackend backend_;
};

TEST_F(FrameTimerTest, CounterModeMeasuresFromConstruction) {
  // Moves the clock off its start, so a timer not measuring from its own construction would show 3
  // ms below.
  Sleep(3);
  const FrameTimer timer;
  EXPECT_TRUE(timer.highResolution);
  EXPECT_EQ(timer.frequency, 1'000'000);
  EXPECT_EQ(timer.secondsPerTick, static_cast<float>(1.0 / 1'000'000));
  EXPECT_EQ(timer.markCount, timer.startCount);
  EXPECT_EQ(timer.Elapsed(), 0.0);
  Sleep(7);
  // 7000 counts at the float nearest to a microsecond.
  EXPECT_EQ(timer.Elapsed(), 7000.0 * static_cast<float>(1.0 / 1'000'000) * 1000.0);
  EXPECT_NEAR(timer.Elapsed(), 7.0, 1e-6);
}

TEST_F(FrameTimerTest, WithoutACounterItFallsBackToTheTickCount) {
  // Set before the timer is built, which settles its mode.
  platform::InjectedFaults().noPerformanceCounter = true;
  Sleep(2);
  const FrameTimer timer;
  EXPECT_FALSE(timer.highResolution);
  EXPECT_EQ(timer.frequency, 1000);
  EXPECT_EQ(timer.secondsPerTick, 0.001f);
  EXPECT_EQ(timer.markTick, timer.startTick);
  Sleep(5);
  EXPECT_EQ(timer.Elapsed(), 5.0 * 0.001f * 1000.0);
}

}  // namespace
