#include "display/bitmap_font.h"

namespace {

constexpr DWORD kGlyphSize = 8;

// The glyph cell of a character: c - 32 for the printable characters 32 to 126, else cell 0.
DWORD GlyphNumber(unsigned char character) {
  return character >= 32 && character <= 126 ? static_cast<DWORD>(character) - 32 : 0;
}

// One copy per character, with the given copy flags and no wait: a glyph whose copy is refused is
// missing, and drawing goes on with the next one.
void DrawGlyphs(const SpriteSheet& sheet, IDirectDrawSurface* destination, DWORD x, DWORD y, const char* text,
                DWORD flags) {
  if (destination == nullptr || !sheet.HasCells()) return;
  IDirectDrawSurface* source = sheet.image->surface;
  for (DWORD i = 0; text[i] != '\0'; ++i) {
    RECT cell = sheet.CellRect(GlyphNumber(static_cast<unsigned char>(text[i])));
    destination->BltFast(x + i * sheet.cellWidth, y, source, &cell, flags);
  }
}

}  // namespace

BitmapFont::BitmapFont(DXWindow* window, const char* fileName)
    : sheet(new SpriteSheet(window, fileName, kGlyphSize, kGlyphSize)) {}

BitmapFont::~BitmapFont() { delete sheet; }

void BitmapFont::DrawString(IDirectDrawSurface* destination, DWORD x, DWORD y, const char* text) {
  DrawGlyphs(*sheet, destination, x, y, text, DDBLTFAST_NOCOLORKEY);
}

void BitmapFont::DrawStringKeyed(IDirectDrawSurface* destination, DWORD x, DWORD y, const char* text) {
  DrawGlyphs(*sheet, destination, x, y, text, DDBLTFAST_SRCCOLORKEY);
}
