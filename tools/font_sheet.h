#pragma once
// The font bitmap: the 95 glyphs of the characters 32 to 126 in 8 x 8 cells, 16 to a row.

#include <cstdint>

#include "indexed_image.h"

namespace tools {

inline constexpr std::uint32_t kFontSheetWidth = 128;
inline constexpr std::uint32_t kFontSheetHeight = 48;

// Glyph g lies in the cell at column g mod 16 and row g div 16. Glyph pixels are white (the
// display palette's entry 255, which reads best over the stars); the background is 0, black in
// opaque text and see-through in keyed text.
IndexedImage MakeFontSheet();

}  // namespace tools
