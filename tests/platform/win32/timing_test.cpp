/*
 * Checks the Win32 timing calls against a fixture backend whose clock is virtual. Sleep and
 * Present move that clock forward, and the counter and the tick count then read it in microseconds
 * and in milliseconds. Because no real time enters, the tests can compare exact values.
 */
#include "platform/win32/timing.h"

#include <gtest/gtest.h>

#include "platform/win32/fault_injection.h"
#include "platform_test_support.h"

namespace platform_test {
namespace {

class TimingTest : public PlatformTest {};

TEST_F(TimingTest, CounterReadsTheVirtualClockInMicroseconds) {
  LARGE_INTEGER frequency{};
  LARGE_INTEGER count{};
  ASSERT_EQ(QueryPerformanceFrequency(&frequency), TRUE);
  EXPECT_EQ(frequency.QuadPart, 1000000);
  ASSERT_EQ(QueryPerformanceCounter(&count), TRUE);
  EXPECT_EQ(count.QuadPart, 0);
  EXPECT_EQ(GetTickCount(), 0u);

  Sleep(15);
  QueryPerformanceCounter(&count);
  EXPECT_EQ(count.QuadPart, 15000);
  EXPECT_EQ(GetTickCount(), 15u);
  EXPECT_EQ(backend_->SleepCalls(), 1u);
  EXPECT_EQ(backend_->LastSleepMilliseconds(), 15u);
  EXPECT_EQ(backend_->TotalSleepMilliseconds(), 15u);
}

TEST_F(TimingTest, EachPresentedFrameCostsItsVirtualTime) {
  backend_->SetFrameCostMicroseconds(2500);
  const std::uint8_t pixel = 0;
  backend_->Present(platform::Frame{&pixel, 4, 1, 1, 8});
  backend_->Present(platform::Frame{&pixel, 4, 1, 1, 8});
  LARGE_INTEGER count{};
  QueryPerformanceCounter(&count);
  EXPECT_EQ(count.QuadPart, 5000);
  EXPECT_EQ(GetTickCount(), 5u);
}

TEST_F(TimingTest, TickCountWrapsAsADoubleWord) {
  // The clock starts at 0, so 4,294,967,295 ms and 10 ms more make 4,294,967,305, which leaves 9
  // in 32 bits.
  Sleep(0xFFFFFFFFu);
  Sleep(10);
  EXPECT_EQ(GetTickCount(), 9u);
}

TEST_F(TimingTest, NoPerformanceCounterReportsFailureAndZero) {
  platform::InjectedFaults().noPerformanceCounter = true;
  Sleep(7);
  LARGE_INTEGER frequency{};
  // 99 is put in first so that the zeros below must have been written by the failing calls.
  frequency.QuadPart = 99;
  LARGE_INTEGER count{};
  count.QuadPart = 99;
  EXPECT_EQ(QueryPerformanceFrequency(&frequency), FALSE);
  EXPECT_EQ(frequency.QuadPart, 0);
  EXPECT_EQ(QueryPerformanceCounter(&count), FALSE);
  EXPECT_EQ(count.QuadPart, 0);
  // The tick count still runs: it is the fallback.
  EXPECT_EQ(GetTickCount(), 7u);
}

}  // namespace
}  // namespace platform_test
