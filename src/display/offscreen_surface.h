#pragma once
// Blank offscreen surfaces in the display's pixel format, each carrying the source colour key 0.

#include "display/dx_window.h"
#include "platform/directdraw/direct_draw.h"

// Makes a plain offscreen surface of the given size through the window's drawing object and gives
// it the source colour key 0 to 0, so that keyed copies out of it leave its 0-valued pixels out.
// Returns null when the window has no drawing object or the surface cannot be made.
IDirectDrawSurface* CreateOffscreenSurface(DXWindow* window, DWORD width, DWORD height);

// A blank offscreen surface with its size. Its contents are undefined until something draws
// into it.
struct OffscreenSurface {
  OffscreenSurface(DXWindow* window, DWORD width, DWORD height);
  ~OffscreenSurface();
  OffscreenSurface(const OffscreenSurface&) = delete;
  OffscreenSurface& operator=(const OffscreenSurface&) = delete;

  IDirectDrawSurface* surface;  // null when it could not be made
  DWORD width;                  // as asked for
  DWORD height;
};
