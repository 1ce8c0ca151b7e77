#pragma once
// The records behind GDI handles, shared by the GDI calls, the window services (stock icons,
// cursors and brushes) and the drawing surfaces (a surface's device context). Internal to the
// stand-in.

#include <cstdint>

#include "platform/bmp/bmp_reader.h"
#include "platform/win32/win32_types.h"

class IDirectDrawSurface;

struct GdiObject {
  enum class Kind : std::uint8_t { Bitmap, Brush, Icon, Cursor, Other };
  Kind kind = Kind::Other;
  bool stock = false;              // stock objects live for the whole process and are never freed
  platform::DecodedBitmap bitmap;  // Bitmap: top row first, 0xAARRGGBB
  HDC selectedInto = nullptr;      // Bitmap: the memory device context that holds it
};

struct DeviceContext {
  IDirectDrawSurface* surface = nullptr;  // a surface's context: BitBlt writes into its memory
  HGDIOBJ bitmap = nullptr;               // a memory context: the bitmap selected into it
};

namespace platform {

// Stock objects: never null, never freed.
HGDIOBJ StockGdiObject(int index);  // GetStockObject's objects, 0 to 19; null outside that range
HICON StockIcon();
HCURSOR StockCursor();

// A device context bound to the surface, and its release; DrawingDevice's GetDC and ReleaseDC use
// them. CreateSurfaceDC returns null when memory runs out.
HDC CreateSurfaceDC(IDirectDrawSurface* surface);
void DestroySurfaceDC(HDC dc);

}  // namespace platform
