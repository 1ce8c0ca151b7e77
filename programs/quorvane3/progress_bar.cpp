/*
 * Keeps a font as on/off pixels and paints a 14-row bar into a buffer the object owns: the track,
 * the band under it, then the text glyph by glyph. Fill does the painting and clips to the stored
 * width, so Draw sets the width and the buffer's size before its first Fill. FractionAt goes the
 * other way, from a column to a share of the run, and uses no stored state.
 */
#include "programs/quorvane3/progress_bar.h"

#include <algorithm>

#include "platform/bmp/bmp_reader.h"

namespace demo {
namespace {

constexpr std::uint32_t kCellsAcross = 16;
constexpr std::uint32_t kFontWidth = kCellsAcross * ProgressBar::kGlyphSide;
constexpr std::uint32_t kFontHeight = 6 * ProgressBar::kGlyphSide;
// The track along the bar's top, its filled part, the band under the text and the text.
constexpr std::uint32_t kTrackRows = 3;
constexpr std::uint32_t kTrackColour = 0x505860;
constexpr std::uint32_t kFilledColour = 0xE8B030;
constexpr std::uint32_t kBandColour = 0x181818;
constexpr std::uint32_t kTextColour = 0xF0F0F0;
constexpr std::uint32_t kTextLeft = 4;
constexpr std::uint32_t kTextTop = kTrackRows + 2;

}  // namespace

bool ProgressBar::LoadFont(std::span<const std::uint8_t> file, std::string* reason) {
  // Emptied first, so a failure below leaves no glyphs even after an earlier load that worked.
  glyphs_.clear();
  platform::DecodedBitmap font;
  if (!platform::DecodeBmp(file, &font, reason)) return false;
  if (font.width < kFontWidth || font.height < kFontHeight) {
    *reason = "the font is " + std::to_string(font.width) + "x" + std::to_string(font.height) +
              ", smaller than its 16 x 6 cells of 8 x 8";
    return false;
  }
  glyphs_.resize(std::size_t{kFontWidth} * kFontHeight);
  // The bitmap may be wider than the cells, so reading steps by font.width and storing by
  // kFontWidth. Any colour other than black marks a glyph pixel.
  for (std::uint32_t y = 0; y < kFontHeight; ++y)
    for (std::uint32_t x = 0; x < kFontWidth; ++x)
      glyphs_[std::size_t{y} * kFontWidth + x] =
          (font.pixels[std::size_t{y} * font.width + x] & 0xFFFFFFu) != 0;
  return true;
}

void ProgressBar::Fill(std::uint32_t x, std::uint32_t y, std::uint32_t columns, std::uint32_t rows,
                       std::uint32_t rgb) {
  const std::uint32_t right = std::min(x + columns, width_);
  for (std::uint32_t row = y; row < std::min(y + rows, kHeight); ++row) {
    std::uint8_t* pixel = pixels_.data() + (std::size_t{row} * width_ + x) * 4;
    for (std::uint32_t column = x; column < right; ++column, pixel += 4) {
      pixel[0] = static_cast<std::uint8_t>(rgb);
      pixel[1] = static_cast<std::uint8_t>(rgb >> 8);
      pixel[2] = static_cast<std::uint8_t>(rgb >> 16);
      pixel[3] = 0;
    }
  }
}

void ProgressBar::Draw(std::uint32_t width, double fraction, const char* text) {
  width_ = width;
  if (pixels_.size() < std::size_t{width} * kHeight * 4) pixels_.resize(std::size_t{width} * kHeight * 4);
  // NaN fails the comparison as a negative does and gives 0, so the cast below stays within 0 to
  // width.
  const double within = fraction >= 0 ? std::min(fraction, 1.0) : 0.0;
  const auto filled = static_cast<std::uint32_t>(within * width);
  Fill(0, 0, filled, kTrackRows, kFilledColour);
  Fill(filled, 0, width - filled, kTrackRows, kTrackColour);
  Fill(0, kTrackRows, width, kHeight - kTrackRows, kBandColour);
  if (glyphs_.empty()) return;
  for (std::uint32_t index = 0; text[index] != '\0'; ++index) {
    const auto character = static_cast<unsigned char>(text[index]);
    // Characters outside 32 to 126 use the space's cell. 'A' (65) is cell 33: column 1, row 2, so
    // cellX 8 and cellY 16.
    const std::uint32_t cell = character >= 32 && character <= 126 ? character - 32u : 0u;
    const std::uint32_t left = kTextLeft + index * kGlyphSide;
    // Only whole glyphs are drawn: a width of 100 holds 12, as 4 + 12 x 8 = 100.
    if (left + kGlyphSide > width) break;
    const std::uint32_t cellX = cell % kCellsAcross * kGlyphSide;
    const std::uint32_t cellY = cell / kCellsAcross * kGlyphSide;
    for (std::uint32_t y = 0; y < kGlyphSide; ++y)
      for (std::uint32_t x = 0; x < kGlyphSide; ++x)
        if (glyphs_[std::size_t{cellY + y} * kFontWidth + cellX + x])
          Fill(left + x, kTextTop + y, 1, 1, kTextColour);
  }
}

double ProgressBar::FractionAt(std::int32_t x, std::uint32_t width) {
  if (width <= 1 || x <= 0) return 0;
  // Dividing by width - 1 lets the last column give exactly 1: of 101 columns, column 50 gives 0.5
  // and column 100 gives 1.
  return std::min(static_cast<double>(x) / static_cast<double>(width - 1), 1.0);
}

}  // namespace demo
