#pragma once
// The shapes of the demo's 8 x 8 glyphs, taken from font.bmp, and reading text off a screenshot
// by comparing its character cells with them.

#include <array>
#include <cstdint>
#include <string>

#include "screenshot.h"

namespace e2e {

// One bit per pixel of a character cell: bit (row * 8 + column) is set where the glyph is.
using CellMask = std::uint64_t;

struct GlyphMasks {
  std::array<CellMask, 95> masks{};  // characters 32 to 126

  // The mask of a printable character; 0 for anything else.
  CellMask Of(char character) const {
    const int code = static_cast<unsigned char>(character);
    return code >= 32 && code <= 126 ? masks[static_cast<std::size_t>(code - 32)] : 0;
  }
};

// Reads the glyphs from the font sheet: 16 cells of 8 x 8 pixels a row, the glyph of character c
// in cell c - 32 in reading order, every non-black pixel part of the glyph.
bool LoadGlyphMasks(const std::string& path, GlyphMasks* glyphs, std::string* reason);

// The cell at (x, y) of the screenshot: the pixels of exactly the given colour.
CellMask ColourMask(const Screenshot& shot, int x, int y, std::uint32_t colour);
// The cell at (x, y) of the screenshot: the pixels that are not black.
CellMask NonBlackMask(const Screenshot& shot, int x, int y);

// Checks text drawn opaque at (x, y): every cell's non-black pixels are exactly its glyph, and
// all of them are the colour. Returns "" when it matches, else what is wrong where.
std::string CheckOpaqueText(const Screenshot& shot, int x, int y, const std::string& text,
                            std::uint32_t colour, const GlyphMasks& glyphs);

// Reads colour-keyed text from (x, y) to the right, cell by cell: a cell reads as the character
// of the alphabet whose glyph is exactly the cell's pixels of the colour. Stops at the first cell
// that matches none; trailing spaces (empty cells) are dropped.
std::string ReadKeyedText(const Screenshot& shot, int x, int y, std::uint32_t colour,
                          const std::string& alphabet, const GlyphMasks& glyphs);

// The mask drawn as 8 lines of '#' and '.', for failure messages.
std::string DrawMask(CellMask mask);

}  // namespace e2e
