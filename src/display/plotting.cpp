#include "display/plotting.h"

#include <cstddef>
#include <cstdint>

void PlotPixel(const DDSURFACEDESC& surface, DWORD x, DWORD y, BYTE colour) {
  // The callers clip against the view, which may be larger than the surface, and a refused lock
  // leaves no memory and a 0 x 0 size: only points inside the locked surface are written.
  if (surface.lpSurface == nullptr || x >= surface.dwWidth || y >= surface.dwHeight) return;
  const DWORD shift = surface.ddpfPixelFormat.dwRGBBitCount / 16;
  const std::ptrdiff_t rowOffset = static_cast<std::ptrdiff_t>(y) * surface.lPitch;
  BYTE* const pixel =
      static_cast<BYTE*>(surface.lpSurface) + (static_cast<std::size_t>(x) << shift) + rowOffset;
  *pixel = colour;
}

namespace {

// +1, 0 or -1 (as a wrapping unsigned step) from the unsigned comparison of from and to.
DWORD Direction(DWORD from, DWORD to) {
  if (from < to) return 1;
  if (from > to) return static_cast<DWORD>(-1);
  return 0;
}

// The distance that remains from the current coordinate to the end one.
DWORD Remaining(DWORD current, DWORD end) { return current < end ? end - current : current - end; }

}  // namespace

void DrawLine(const DDSURFACEDESC& surface, DWORD x0, DWORD y0, DWORD x1, DWORD y1, BYTE colour) {
  const DWORD stepX = Direction(x0, x1);
  const DWORD stepY = Direction(y0, y1);
  DWORD x = x0;
  DWORD y = y0;
  do {
    PlotPixel(surface, x, y, colour);
    const DWORD dx = Remaining(x, x1);
    const DWORD dy = Remaining(y, y1);
    const std::int32_t difference = static_cast<std::int32_t>(dx - dy);
    if (difference >= 0) x += stepX;
    if (difference <= 0) y += stepY;
  } while (x != x1 || y != y1);
}
