/*
 * Turns the font sheet into one 64-bit mask per printable character and compares screenshot cells
 * with those masks. LoadGlyphMasks has to succeed first, since the checking and reading functions
 * take its masks as their reference. Both cut the screenshot into 8 x 8 cells, build each cell's
 * mask in the same bit order as the font's, and compare for equality, so a single differing pixel
 * is a mismatch.
 */
#include "glyph_masks.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/bmp/bmp_reader.h"

namespace e2e {

namespace {

constexpr int kCell = 8;
constexpr int kCellsAcross = 16;

// Row 2, column 3 lands in bit 2 * 8 + 3 = 19. The one being shifted is a CellMask because bits 32
// to 63, the lower four rows, don't fit a 32-bit int.
template <typename Test>
CellMask MaskWhere(const Screenshot& shot, int x, int y, Test test) {
  CellMask mask = 0;
  for (int row = 0; row < kCell; ++row)
    for (int column = 0; column < kCell; ++column)
      if (test(shot.At(x + column, y + row))) mask |= CellMask{1} << (row * kCell + column);
  return mask;
}

}  // namespace

// The masks are written only after every check has passed, so a failed load leaves them as they
// were.
bool LoadGlyphMasks(const std::string& path, GlyphMasks* glyphs, std::string* reason) {
  std::ifstream file(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                        std::istreambuf_iterator<char>());
  // A file that can't be opened yields no bytes, so it ends here just as an empty one does.
  if (bytes.empty()) {
    *reason = "cannot read " + path;
    return false;
  }
  platform::DecodedBitmap bitmap;
  if (!platform::DecodeBmp(bytes, &bitmap, reason)) return false;
  // Rounded up: (95 + 15) / 16 = 6 rows, so the sheet must be at least 128 x 48 pixels.
  const std::uint32_t rowsNeeded = (95 + kCellsAcross - 1) / kCellsAcross;
  if (bitmap.width < kCell * kCellsAcross || bitmap.height < kCell * rowsNeeded) {
    *reason = path + " is too small for 95 glyphs of 8 x 8";
    return false;
  }
  // 'A' (65) is cell 33: column 1, row 2, so its corner is at (8, 16).
  for (std::size_t cell = 0; cell < glyphs->masks.size(); ++cell) {
    const std::uint32_t left = static_cast<std::uint32_t>(cell % kCellsAcross) * kCell;
    const std::uint32_t top = static_cast<std::uint32_t>(cell / kCellsAcross) * kCell;
    CellMask mask = 0;
    for (std::uint32_t row = 0; row < kCell; ++row)
      for (std::uint32_t column = 0; column < kCell; ++column)
        if ((bitmap.pixels[(top + row) * bitmap.width + left + column] & 0xFFFFFFu) != 0)
          mask |= CellMask{1} << (row * kCell + column);
    glyphs->masks[cell] = mask;
  }
  return true;
}

CellMask ColourMask(const Screenshot& shot, int x, int y, std::uint32_t colour) {
  return MaskWhere(shot, x, y, [colour](std::uint32_t pixel) { return pixel == colour; });
}

// The whole pixel value is tested, while the font loader ignores the top byte.
CellMask NonBlackMask(const Screenshot& shot, int x, int y) {
  return MaskWhere(shot, x, y, [](std::uint32_t pixel) { return pixel != 0; });
}

std::string CheckOpaqueText(const Screenshot& shot, int x, int y, const std::string& text,
                            std::uint32_t colour, const GlyphMasks& glyphs) {
  std::string problems;
  for (std::size_t index = 0; index < text.size(); ++index) {
    const int cellX = x + static_cast<int>(index) * kCell;
    const CellMask expected = glyphs.Of(text[index]);
    const CellMask drawn = NonBlackMask(shot, cellX, y);
    const CellMask coloured = ColourMask(shot, cellX, y, colour);
    // The first comparison catches stray pixels of another colour, the second a glyph drawn in the
    // wrong one.
    if (drawn != expected || coloured != expected) {
      problems += "character '" + std::string(1, text[index]) + "' at (" + std::to_string(cellX) + ", " +
                  std::to_string(y) + "): expected\n" + DrawMask(expected) + "non-black pixels\n" +
                  DrawMask(drawn) + "pixels of the colour\n" + DrawMask(coloured);
    }
  }
  return problems;
}

std::string ReadKeyedText(const Screenshot& shot, int x, int y, std::uint32_t colour,
                          const std::string& alphabet, const GlyphMasks& glyphs) {
  std::string text;
  // Only cells that fit the width whole are read; the height is not checked here.
  for (int cellX = x; cellX + kCell <= shot.width; cellX += kCell) {
    const CellMask drawn = ColourMask(shot, cellX, y, colour);
    char found = '\0';
    // Of characters with equal glyphs, the one earlier in the alphabet wins. A blank cell ends the
    // text unless the alphabet has a character with an empty mask.
    for (char candidate : alphabet) {
      if (glyphs.Of(candidate) == drawn) {
        found = candidate;
        break;
      }
    }
    if (found == '\0') break;
    text += found;
  }
  // Empty cells past the text read as spaces.
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string DrawMask(CellMask mask) {
  std::string picture;
  for (int row = 0; row < kCell; ++row) {
    for (int column = 0; column < kCell; ++column)
      picture += (mask >> (row * kCell + column) & 1) != 0 ? '#' : '.';
    picture += '\n';
  }
  return picture;
}

}  // namespace e2e
