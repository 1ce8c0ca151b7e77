#pragma once
// The stand-in's blitter: copies of rectangles of pixels between surfaces' memory, opaque or
// leaving out a source colour key range, at 1, 2, 3 or 4 bytes per pixel, within one surface as
// well as between two. It knows memory and rectangles, not surfaces: the drawing objects check a
// copy's rules and hand it over.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/win32/win32_types.h"

namespace platform {

// A rectangle with room for arithmetic that RECT's 32-bit fields would overflow.
struct Area {
  std::int64_t left = 0;
  std::int64_t top = 0;
  std::int64_t right = 0;
  std::int64_t bottom = 0;

  bool Empty() const { return left >= right || top >= bottom; }
  void Move(std::int64_t dx, std::int64_t dy) {
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
  }
  bool Inside(std::int64_t width, std::int64_t height) const {
    return left >= 0 && top >= 0 && right <= width && bottom <= height;
  }
};

// True when a copy of the area, its top-left corner placed at (toX, toY), stays within a
// destination of width x height pixels.
inline bool FitsInside(const Area& from, std::int64_t toX, std::int64_t toY, std::int64_t width,
                       std::int64_t height) {
  return toX + (from.right - from.left) <= width && toY + (from.bottom - from.top) <= height;
}

// Cuts a copy of the area placed at (toX, toY) down to the part that lands within a destination of
// width x height pixels, moving the placement along with a cut left or top edge. False when
// nothing of it lands there.
inline bool ClipToDestination(Area* from, std::int64_t* toX, std::int64_t* toY, std::int64_t width,
                              std::int64_t height) {
  if (*toX < 0) {
    from->left -= *toX;
    *toX = 0;
  }
  if (*toY < 0) {
    from->top -= *toY;
    *toY = 0;
  }
  from->right = std::min<std::int64_t>(from->right, from->left + (width - *toX));
  from->bottom = std::min<std::int64_t>(from->bottom, from->top + (height - *toY));
  return !from->Empty();
}

// One copy: rows of columns pixels from `from` to `to`, each advancing by its pitch. A keyed copy
// leaves out the pixels whose value v (the pixel's bytes read as one little-endian number) has
// v - keyLow <= keySpan in 32-bit unsigned arithmetic: the range [keyLow, keyLow + keySpan].
struct CopyJob {
  BYTE* to = nullptr;
  const BYTE* from = nullptr;
  std::ptrdiff_t toPitch = 0;
  std::ptrdiff_t fromPitch = 0;
  std::uint32_t columns = 0;
  std::uint32_t rows = 0;
  std::uint32_t bytesPerPixel = 1;
  bool sameSurface = false;  // source and destination lie in one surface's memory and may overlap
  bool keyed = false;
  DWORD keyLow = 0;
  DWORD keySpan = 0;
};

// The demo's own copy: 8-bit pixels from one surface to another, leaving out the value 0, the
// colour key of every bitmap that the display loads.
void CopyBytesKeyedOnZero(BYTE* to, std::ptrdiff_t toPitch, const BYTE* from, std::ptrdiff_t fromPitch,
                          std::uint32_t columns, std::uint32_t rows);
// Any copy.
void CopyAnyPixels(const CopyJob& job);

// Does the copy. Within one surface the result is as if the source had been read whole first. The
// demo's own copy is told apart here, inline, so that its job never goes through memory.
inline void CopyPixels(const CopyJob& job) {
  if (job.keyed && job.bytesPerPixel == 1 && !job.sameSurface && job.keyLow == 0 && job.keySpan == 0)
    CopyBytesKeyedOnZero(job.to, job.toPitch, job.from, job.fromPitch, job.columns, job.rows);
  else
    CopyAnyPixels(job);
}

}  // namespace platform
