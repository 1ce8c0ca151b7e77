/*
 * Unpacks the glyph bitmaps into one indexed sheet, cell by cell; unset bits keep the 0 that the
 * new image starts with.
 */
#include "font_sheet.h"

#include "font_glyphs.h"
#include "platform/pixels/display_palette.h"

namespace tools {
namespace {

constexpr int kCellSize = 8;
constexpr int kColumns = static_cast<int>(kFontSheetWidth) / kCellSize;

}  // namespace

IndexedImage MakeFontSheet() {
  const std::uint8_t white = platform::NearestPaletteIndex(255, 255, 255);
  IndexedImage sheet = MakeIndexedImage(kFontSheetWidth, kFontSheetHeight);
  for (int glyph = 0; glyph < kGlyphCount; ++glyph) {
    // Glyph 17 goes to column 1, row 1, so its top-left pixel is (8, 8).
    const int left = glyph % kColumns * kCellSize;
    const int top = glyph / kColumns * kCellSize;
    for (int row = 0; row < kCellSize; ++row) {
      for (int column = 0; column < kCellSize; ++column) {
        // Bit 7 of a row byte is the leftmost pixel.
        if ((kFontGlyphs[glyph][row] >> (7 - column)) & 1) SetPixel(sheet, left + column, top + row, white);
      }
    }
  }
  return sheet;
}

}  // namespace tools
