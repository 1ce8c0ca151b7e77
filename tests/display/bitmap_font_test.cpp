#include "display/bitmap_font.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>

#include "display/offscreen_surface.h"
#include "display_test_support.h"

namespace {

using display_test::FillSurface;
using display_test::FontDisplayTest;
using display_test::PixelAt;
using test_common::WriteBmp8;

// Pixel (i, j) of glyph cell g: 0 (transparent when keyed) on every fourth diagonal, otherwise a
// value that tells the cell and the place in it apart.
BYTE GlyphPixel(std::uint32_t glyph, std::uint32_t i, std::uint32_t j) {
  return (i + j) % 4 == 0 ? 0 : display_test::GlyphCellPixel(glyph, i, j);
}

class BitmapFontTest : public FontDisplayTest {
 protected:
  BitmapFontTest() : FontDisplayTest(GlyphPixel) {}

  // Checks the 8 x 8 block at (x, y) of the back buffer against glyph g, drawn opaque or keyed.
  void ExpectGlyphAt(DWORD x, DWORD y, std::uint32_t glyph, bool keyed) {
    for (std::uint32_t j = 0; j < 8; ++j)
      for (std::uint32_t i = 0; i < 8; ++i) {
        const BYTE source = GlyphPixel(glyph, i, j);
        const BYTE expected = keyed && source == 0 ? kBackground : source;
        ASSERT_EQ(PixelAt(Backbuffer(), x + i, y + j), expected)
            << "glyph " << glyph << " at " << i << "," << j;
      }
  }
};

// Printable characters draw their own cell; every other byte, line feeds included, draws cell 0
// and still takes its 8-pixel place on the same line.
TEST_F(BitmapFontTest, CharactersDrawTheirGlyphsEightPixelsApart) {
  const std::string text = std::string("A~ !\n") + '\x7f' + '\x80' + '\xff' + '\x01' + '\x1f' + "z";
  const std::uint32_t glyphs[] = {33, 94, 0, 1, 0, 0, 0, 0, 0, 0, 90};
  ASSERT_EQ(text.size(), std::size(glyphs));

  for (bool keyed : {false, true}) {
    SCOPED_TRACE(keyed ? "keyed" : "opaque");
    FillSurface(Backbuffer(), kBackground);
    if (keyed)
      font_->DrawStringKeyed(Backbuffer(), 3, 5, text.c_str());
    else
      font_->DrawString(Backbuffer(), 3, 5, text.c_str());
    for (std::size_t n = 0; n < text.size(); ++n)
      ExpectGlyphAt(3 + 8 * static_cast<DWORD>(n), 5, glyphs[n], keyed);
    // Nothing beyond the last glyph or around the line.
    EXPECT_EQ(PixelAt(Backbuffer(), 3 + 8 * static_cast<DWORD>(text.size()), 5), kBackground);
    EXPECT_EQ(PixelAt(Backbuffer(), 2, 5), kBackground);
    EXPECT_EQ(PixelAt(Backbuffer(), 4, 4), kBackground);
    EXPECT_EQ(PixelAt(Backbuffer(), 4, 13), kBackground);
  }
}

TEST_F(BitmapFontTest, EmptyTextDrawsNothing) {
  font_->DrawString(Backbuffer(), 0, 0, "");
  for (std::uint32_t x = 0; x < 16; ++x) EXPECT_EQ(PixelAt(Backbuffer(), x, 0), kBackground);
}

// A glyph that would leave the destination is refused on its own; the glyphs before it draw.
TEST_F(BitmapFontTest, GlyphsLeavingTheDestinationAreDropped) {
  OffscreenSurface canvas(g_window, 20, 8);
  FillSurface(canvas.surface, kBackground);
  font_->DrawString(canvas.surface, 0, 0, "ABC");
  EXPECT_EQ(PixelAt(canvas.surface, 1, 0), GlyphPixel(33, 1, 0));
  EXPECT_EQ(PixelAt(canvas.surface, 9, 0), GlyphPixel(34, 1, 0));
  EXPECT_EQ(PixelAt(canvas.surface, 17, 0), kBackground);
}

// A font whose bitmap is missing, or narrower than one glyph, draws nothing and does not divide
// by its zero columns.
TEST_F(BitmapFontTest, FontWithoutGlyphCellsDrawsNothing) {
  WriteBmp8(PathOf("narrow.bmp"), 6, 8, [](std::uint32_t, std::uint32_t) { return 5; });
  for (const char* name : {"narrow.bmp", "missing.bmp"}) {
    SCOPED_TRACE(name);
    BitmapFont empty(g_window, name);
    empty.DrawString(Backbuffer(), 0, 0, "AB");
    empty.DrawStringKeyed(Backbuffer(), 0, 0, "AB");
    for (std::uint32_t x = 0; x < 16; ++x) EXPECT_EQ(PixelAt(Backbuffer(), x, 0), kBackground);
  }
  font_->DrawString(nullptr, 0, 0, "AB");
}

}  // namespace
