#pragma once
// Lines of text drawn from a font bitmap of 8 x 8 glyph cells: cells 0 to 94 hold the characters
// 32 (space) to 126 ("~") in reading order, and every other byte value draws cell 0.

#include "display/dx_window.h"
#include "display/sprite_sheet.h"
#include "platform/directdraw/direct_draw.h"

struct BitmapFont {
  BitmapFont(DXWindow* window, const char* fileName);
  ~BitmapFont();
  BitmapFont(const BitmapFont&) = delete;
  BitmapFont& operator=(const BitmapFont&) = delete;

  // Draws the zero-terminated text with its first glyph's top-left corner at (x, y), one glyph
  // cell every 8 pixels along one line. Whole cells are copied, background included.
  void DrawString(IDirectDrawSurface* destination, DWORD x, DWORD y, const char* text);
  // The same with the source colour key: the glyphs' 0-valued pixels leave the destination as it
  // was.
  void DrawStringKeyed(IDirectDrawSurface* destination, DWORD x, DWORD y, const char* text);

  SpriteSheet* sheet;  // owned; 8 x 8 cells
};
