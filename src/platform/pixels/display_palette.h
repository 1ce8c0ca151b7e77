#pragma once
// The palette of the 8-bit display mode and the nearest-colour search into it.
//
// 256 distinct colours: entry 0 black (the colour key), 7 a light grey, 8 a darker grey, 255
// white; the rest a colour cube and a grey ramp, so that pictures converted into the mode keep
// their look.

#include <array>
#include <cstdint>

namespace platform {

struct PaletteEntry {
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;
};

const std::array<PaletteEntry, 256>& DisplayPalette();

// The index of the palette entry nearest to the colour (squared distance in RGB), the lowest
// index on ties, so that an exact palette colour keeps its index and black becomes 0.
std::uint8_t NearestPaletteIndex(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

}  // namespace platform
