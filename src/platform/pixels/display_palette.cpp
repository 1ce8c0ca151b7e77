#include "platform/pixels/display_palette.h"

namespace platform {

namespace {

// Entries 0 to 15: black, the two greys at 7 and 8, and dark and medium primaries whose levels
// (64, 128, 192) lie between the cube's, so that none repeats a cube colour.
constexpr PaletteEntry kBasicColours[16] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                            {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                            {128, 128, 128}, {192, 0, 0},   {0, 192, 0},   {192, 192, 0},
                                            {0, 0, 192},     {192, 0, 192}, {0, 192, 192}, {64, 64, 64}};

constexpr std::uint8_t kCubeLevels[6] = {0, 51, 102, 153, 204, 255};

// 0 black, 1-15 basic colours, 16-229 the 6 x 6 x 6 cube without its black and white corners
// (214 colours), 230-254 a grey ramp of 10, 20, ..., 250 (levels that neither the cube nor the
// basic colours use), 255 white.
std::array<PaletteEntry, 256> BuildPalette() {
  std::array<PaletteEntry, 256> palette{};
  std::size_t next = 0;
  for (const PaletteEntry& entry : kBasicColours) palette[next++] = entry;
  for (std::uint8_t red : kCubeLevels) {
    for (std::uint8_t green : kCubeLevels) {
      for (std::uint8_t blue : kCubeLevels) {
        const bool black = red == 0 && green == 0 && blue == 0;
        const bool white = red == 255 && green == 255 && blue == 255;
        if (!black && !white) palette[next++] = {red, green, blue};
      }
    }
  }
  for (int level = 10; level <= 250; level += 10) {
    const auto grey = static_cast<std::uint8_t>(level);
    palette[next++] = {grey, grey, grey};
  }
  palette[next] = {255, 255, 255};
  return palette;
}

}  // namespace

const std::array<PaletteEntry, 256>& DisplayPalette() {
  static const std::array<PaletteEntry, 256> palette = BuildPalette();
  return palette;
}

std::uint8_t NearestPaletteIndex(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  const std::array<PaletteEntry, 256>& palette = DisplayPalette();
  std::uint32_t bestDistance = UINT32_MAX;
  std::size_t best = 0;
  for (std::size_t index = 0; index < palette.size(); ++index) {
    const int dr = int{palette[index].red} - red;
    const int dg = int{palette[index].green} - green;
    const int db = int{palette[index].blue} - blue;
    const auto distance = static_cast<std::uint32_t>(dr * dr + dg * dg + db * db);
    // Strictly smaller: on a tie the lower index stays.
    if (distance < bestDistance) {
      bestDistance = distance;
      best = index;
      if (distance == 0) break;
    }
  }
  return static_cast<std::uint8_t>(best);
}

}  // namespace platform
