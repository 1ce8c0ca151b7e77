#pragma once
// The player window's progress bar: a band at the bottom of the picture with the part of the run
// played so far filled and the position's line ("01:23.45 / 09:58.10 1x paused") in the demo's own
// font (font.bmp: 8 x 8 cells of the characters 32 to 126, 16 to a row, in reading order). It is
// drawn into pixels of its own, which the window lays over the demo's picture, never into it.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace demo {

class ProgressBar {
 public:
  static constexpr std::uint32_t kHeight = 14;
  static constexpr std::uint32_t kGlyphSide = 8;

  // Takes the glyphs from the bytes of a font bitmap; false with a one-line reason, and the bar
  // then shows no text.
  bool LoadFont(std::span<const std::uint8_t> file, std::string* reason);

  // Draws the bar `width` pixels wide with `fraction` (0 to 1) of it filled and the text, cut at
  // the bar's right end. Allocates only for a width larger than any before.
  void Draw(std::uint32_t width, double fraction, const char* text);
  // The bar's pixels, 32 bits each as frames hold them (blue, green, red, a byte unused), rows
  // Width() x 4 bytes apart, kHeight rows.
  const std::uint8_t* Pixels() const { return pixels_.data(); }
  std::uint32_t Width() const { return width_; }

  // The fraction of the run at column x of a bar `width` pixels wide, from 0 to 1.
  static double FractionAt(std::int32_t x, std::uint32_t width);

 private:
  void Fill(std::uint32_t x, std::uint32_t y, std::uint32_t columns, std::uint32_t rows, std::uint32_t rgb);

  // Whether each pixel of the font's 16 x 6 cells is a glyph's: 128 x 48, or empty without a font.
  std::vector<bool> glyphs_;
  std::vector<std::uint8_t> pixels_;
  std::uint32_t width_ = 0;
};

}  // namespace demo
