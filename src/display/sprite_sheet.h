#pragma once
// A bitmap image cut into equal rectangular cells, numbered from 0 left to right and then top to
// bottom. The bitmap font and the tile view copy their cells out of sheets.

#include "display/bitmap_image.h"
#include "display/dx_window.h"
#include "platform/win32/win32_types.h"

struct SpriteSheet {
  // Loads the image and cuts it into cells of the given size; columns is the number of whole cells
  // across the image (a narrower strip at the right edge belongs to no cell).
  SpriteSheet(DXWindow* window, const char* fileName, DWORD cellWidth, DWORD cellHeight);
  ~SpriteSheet();
  SpriteSheet(const SpriteSheet&) = delete;
  SpriteSheet& operator=(const SpriteSheet&) = delete;

  // True when cells can be copied out of the sheet: it has a surface and at least one column. A
  // sheet without either draws nothing.
  bool HasCells() const { return columns != 0 && image->surface != nullptr; }

  // The rectangle of the cell, right and bottom edges exclusive: column n mod columns, row
  // n div columns. A cell number past the last row gives a rectangle below the image, which the
  // copy refuses. Only for a sheet that HasCells().
  RECT CellRect(DWORD cell) const {
    const DWORD left = (cell % columns) * cellWidth;
    const DWORD top = (cell / columns) * cellHeight;
    return RECT{static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(left + cellWidth),
                static_cast<LONG>(top + cellHeight)};
  }

  BitmapImage* image;  // owned
  DWORD columns;       // whole cells across the image
  DWORD cellWidth;
  DWORD cellHeight;
};
