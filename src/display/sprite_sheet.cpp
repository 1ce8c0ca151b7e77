#include "display/sprite_sheet.h"

SpriteSheet::SpriteSheet(DXWindow* window, const char* fileName, DWORD cellWidth, DWORD cellHeight)
    : image(new BitmapImage(window, fileName)), columns(0), cellWidth(cellWidth), cellHeight(cellHeight) {
  // A cell width of 0 leaves the sheet without columns rather than dividing by zero.
  columns = cellWidth == 0 ? 0 : image->width / cellWidth;
}

SpriteSheet::~SpriteSheet() { delete image; }
