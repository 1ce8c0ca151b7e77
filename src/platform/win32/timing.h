#pragma once
// Win32 timing services of the stand-in, read from the backend's clock.

#include "platform/win32/win32_types.h"

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
DWORD GetTickCount();
void Sleep(DWORD milliseconds);
