#pragma once
// The GDI calls of the bitmap loading path: a BMP file becomes a device-independent bitmap,
// which a memory device context holds and BitBlt copies into a surface's device context,
// converting every pixel into the surface's format.

#include "platform/win32/win32_types.h"

constexpr UINT IMAGE_BITMAP = 0;
constexpr UINT LR_LOADFROMFILE = 0x00000010;
constexpr UINT LR_CREATEDIBSECTION = 0x00002000;
constexpr DWORD SRCCOPY = 0x00CC0020;

struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  void* bmBits;
};

// The stock objects that a window class names: an icon, a cursor and the brushes and other
// objects of GetStockObject (0 to 19; null outside that range).
HICON LoadIconA(HINSTANCE instance, LPCSTR name);
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
HGDIOBJ GetStockObject(int object);

// Reads a BMP file. On failure it returns null, sets the last error, and writes one line to
// stderr that names the file and the reason.
HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int width, int height, UINT flags);
HDC CreateCompatibleDC(HDC dc);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
int GetObjectA(HANDLE object, int size, void* buffer);
BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
            DWORD rasterOperation);
BOOL DeleteDC(HDC dc);
BOOL DeleteObject(HGDIOBJ object);
