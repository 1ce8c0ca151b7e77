#pragma once
// Test switches that make the stand-in's services fail on purpose, so that the failure paths of
// the display set-up, of the screen's memory and of the frame timer can be exercised. All clear
// by default.

#include "platform/win32/win32_types.h"

namespace platform {

struct Faults {
  HRESULT coCreateInstance = S_OK;        // CoCreateInstance fails with this result
  DWORD createWindow = ERROR_SUCCESS;     // CreateWindowExA fails, GetLastError gives this
  HRESULT createDirectDraw = S_OK;        // IDirectDrawFactory::CreateDirectDraw fails
  HRESULT queryInterface = S_OK;          // IDirectDraw::QueryInterface fails
  HRESULT createPrimarySurface = S_OK;    // CreateSurface of the primary surface fails
  HRESULT createOffscreenSurface = S_OK;  // every CreateSurface of an offscreen surface fails
  bool primarySurfaceMemory = false;      // the primary surface gets no memory for a new client size
  bool noPerformanceCounter = false;      // QueryPerformanceFrequency reports no counter
};

// The switches in force; assign {} to clear them.
Faults& InjectedFaults();

}  // namespace platform
