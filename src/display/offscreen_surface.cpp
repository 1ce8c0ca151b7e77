/*
 * Turns a size into a DirectDraw surface ready for keyed copies, either as a bare pointer that the
 * caller must release or held by a wrapper whose destructor releases it.
 */
#include "display/offscreen_surface.h"

#include <cstring>

IDirectDrawSurface* CreateOffscreenSurface(DXWindow* window, DWORD width, DWORD height) {
  if (window == nullptr || window->directDraw == nullptr) return nullptr;

  // No pixel format and no memory placement: the surface takes the display's format, and the
  // drawing object chooses where it lives.
  DDSURFACEDESC description;
  std::memset(&description, 0, sizeof description);
  description.dwSize = kSurfaceDescVersion;
  description.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
  description.dwHeight = height;
  description.dwWidth = width;
  description.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;

  IDirectDrawSurface* surface = nullptr;
  window->directDraw->CreateSurface(&description, &surface, nullptr);
  // The output pointer decides success, not the returned result, as in the window's set-up.
  if (surface == nullptr) return nullptr;

  DDCOLORKEY key{};
  key.dwColorSpaceLowValue = 0;
  key.dwColorSpaceHighValue = 0;
  surface->SetColorKey(DDCKEY_SRCBLT, &key);
  return surface;
}

OffscreenSurface::OffscreenSurface(DXWindow* window, DWORD width, DWORD height)
    : surface(nullptr), width(width), height(height) {
  // On failure the pointer stays null while width and height keep the requested size, so users
  // must test surface.
  surface = CreateOffscreenSurface(window, width, height);
}

OffscreenSurface::~OffscreenSurface() {
  if (surface != nullptr) surface->Release();
}
