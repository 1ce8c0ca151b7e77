#include "platform/win32/timing.h"

#include "platform/seam/backend.h"
#include "platform/win32/fault_injection.h"

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  if (frequency == nullptr) return FALSE;
  if (platform::InjectedFaults().noPerformanceCounter) {
    frequency->QuadPart = 0;
    return FALSE;
  }
  frequency->QuadPart = static_cast<LONGLONG>(platform::CurrentBackend().ClockFrequency());
  return TRUE;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
  if (count == nullptr) return FALSE;
  if (platform::InjectedFaults().noPerformanceCounter) {
    count->QuadPart = 0;
    return FALSE;
  }
  count->QuadPart = static_cast<LONGLONG>(platform::CurrentBackend().ClockCount());
  return TRUE;
}

DWORD GetTickCount() {
  const platform::Backend& backend = platform::CurrentBackend();
  const std::uint64_t frequency = backend.ClockFrequency();
  if (frequency == 0) return 0;
  const std::uint64_t count = backend.ClockCount();
  // Whole seconds and the remainder apart, so that a large count cannot overflow the product.
  const std::uint64_t milliseconds = (count / frequency) * 1000u + (count % frequency) * 1000u / frequency;
  return static_cast<DWORD>(milliseconds);  // wraps as the real tick count does, every 49.7 days
}

void Sleep(DWORD milliseconds) { platform::CurrentBackend().SleepMilliseconds(milliseconds); }
