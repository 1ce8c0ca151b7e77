#include "display/bitmap_image.h"

#include <cstdio>

#include "display/offscreen_surface.h"
#include "platform/gdi/gdi.h"
#include "support/printable_text.h"

IDirectDrawSurface* LoadBitmapSurface(DXWindow* window, const char* fileName, DWORD* width, DWORD* height) {
  *width = 0;
  *height = 0;

  // The file at its own size, as a device-independent bitmap.
  HANDLE bitmap = LoadImageA(nullptr, fileName, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION | LR_LOADFROMFILE);
  if (bitmap == nullptr) return nullptr;

  HDC memoryDc = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = SelectObject(memoryDc, static_cast<HGDIOBJ>(bitmap));

  BITMAP record{};
  const bool described = GetObjectA(bitmap, static_cast<int>(sizeof(BITMAP)), &record) != 0 &&
                         record.bmWidth > 0 && record.bmHeight > 0;

  IDirectDrawSurface* surface = nullptr;
  if (described) {
    const DWORD bitmapWidth = static_cast<DWORD>(record.bmWidth);
    const DWORD bitmapHeight = static_cast<DWORD>(record.bmHeight);
    surface = CreateOffscreenSurface(window, bitmapWidth, bitmapHeight);
    if (surface != nullptr) {
      // The copy through the surface's device context converts every pixel into the surface's
      // format, which is the display's; later copies out of the surface need no conversion.
      HDC surfaceDc = nullptr;
      surface->GetDC(&surfaceDc);
      if (surfaceDc != nullptr) {
        BitBlt(surfaceDc, 0, 0, record.bmWidth, record.bmHeight, memoryDc, 0, 0, SRCCOPY);
        surface->ReleaseDC(surfaceDc);
      }
      *width = bitmapWidth;
      *height = bitmapHeight;
    } else {
      // The file was read, but the display cannot hold a picture of its size: say so, as for a
      // file that could not be read, so that no refusal goes unexplained.
      std::fprintf(stderr, "%s: cannot load bitmap: no offscreen surface of %lu x %lu pixels\n",
                   support::PrintableFullPath(fileName).c_str(), static_cast<unsigned long>(bitmapWidth),
                   static_cast<unsigned long>(bitmapHeight));
    }
  }

  SelectObject(memoryDc, previous);
  DeleteDC(memoryDc);
  // Nothing uses the bitmap once its pixels are in the surface.
  DeleteObject(static_cast<HGDIOBJ>(bitmap));
  return surface;
}

BitmapImage::BitmapImage(DXWindow* window, const char* fileName) : surface(nullptr), width(0), height(0) {
  surface = LoadBitmapSurface(window, fileName, &width, &height);
}

BitmapImage::~BitmapImage() {
  if (surface != nullptr) surface->Release();
}
