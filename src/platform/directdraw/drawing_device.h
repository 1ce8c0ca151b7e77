#pragma once
// The drawing object behind IDirectDraw and IDirectDraw3: one reference count for both interfaces
// and for the surfaces made through it, the window whose client area the primary surface shows,
// and the display's depth. Internal to the stand-in.

#include <cstdint>

#include "platform/directdraw/direct_draw.h"

namespace platform {

struct DrawingDevice {
  DrawingDevice(HWND window, std::uint32_t bitsPerPixel);

  ULONG AddRef();
  ULONG Release();  // frees the device when the last interface or surface lets go
  HRESULT CreateSurface(const DDSURFACEDESC& description, IDirectDrawSurface** surface);
  // The window whose client area the primary surface shows.
  void SetWindow(HWND newWindow);
  void ForgetSurface(IDirectDrawSurface* surface);

  ULONG references = 1;
  IDirectDraw directDraw;
  IDirectDraw3 directDraw3;
  HWND window = nullptr;
  std::uint32_t bitsPerPixel = 8;
  IDirectDrawSurface* primary = nullptr;  // the one primary surface, while it exists
};

}  // namespace platform
