#pragma once
// Bitmap files loaded into offscreen surfaces in the display's pixel format.

#include "display/dx_window.h"
#include "platform/directdraw/direct_draw.h"

// Reads the BMP file and copies its pixels into a new offscreen surface of the bitmap's size,
// converting them to the display's pixel format, with the bitmap's top-left pixel at (0, 0). The
// surface carries the source colour key 0. Writes the bitmap's width and height to the outputs.
// A file that cannot be read (the loader names it and the reason on stderr) gives a null surface
// and a size of 0 x 0, which draws nothing.
IDirectDrawSurface* LoadBitmapSurface(DXWindow* window, const char* fileName, DWORD* width, DWORD* height);

// A BMP file loaded into a surface, with its size.
struct BitmapImage {
  BitmapImage(DXWindow* window, const char* fileName);
  ~BitmapImage();
  BitmapImage(const BitmapImage&) = delete;
  BitmapImage& operator=(const BitmapImage&) = delete;

  IDirectDrawSurface* surface;  // null when the file could not be loaded
  DWORD width;                  // the bitmap's width in pixels
  DWORD height;                 // the bitmap's height in pixels
};
