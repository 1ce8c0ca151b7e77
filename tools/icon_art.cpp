#include "icon_art.h"

#include "platform/pixels/display_palette.h"

namespace tools {
namespace {

constexpr int kArt = 16;

// Where the stars lie on the 16 x 16 drawing, and whether each is a near (light) one.
struct Star {
  int x;
  int y;
  bool near;
};
constexpr Star kStars[] = {{3, 2, true},   {9, 3, false},  {13, 6, false}, {2, 8, false},
                           {12, 13, true}, {5, 13, false}, {14, 2, false}};

// The worm from its tail at the lower left to its head at the upper right, one pixel a step, as
// the demo's trail bends when the worm turns.
struct Point {
  int x;
  int y;
};
constexpr Point kWorm[] = {{1, 11}, {2, 11}, {3, 10}, {4, 10}, {5, 9},  {6, 8}, {6, 7},
                           {7, 6},  {8, 5},  {9, 4},  {10, 4}, {11, 3}, {12, 3}};

// The corner of the arena's inner square at the lower right: its rail runs right and down from
// here, lit on its top and left, as the demo's rail tile draws it.
constexpr int kCornerX = 9;
constexpr int kCornerY = 9;

IndexedImage DrawArt() {
  IndexedImage art = MakeIndexedImage(kArt, kArt);
  const std::uint8_t sky = platform::NearestPaletteIndex(0, 0, 85);
  const std::uint8_t rim = platform::NearestPaletteIndex(51, 68, 119);
  for (int y = 0; y < kArt; ++y) {
    for (int x = 0; x < kArt; ++x) {
      const bool edge = x == 0 || y == 0 || x == kArt - 1 || y == kArt - 1;
      SetPixel(art, x, y, edge ? rim : sky);
    }
  }
  // The star layers' own greys: 7 for the near layer, 8 for the far one.
  for (const Star& star : kStars) SetPixel(art, star.x, star.y, star.near ? 7 : 8);
  const std::uint8_t railLight = platform::NearestPaletteIndex(153, 221, 255);
  const std::uint8_t railDark = platform::NearestPaletteIndex(51, 136, 204);
  // The rail stops at the rim, which frames the whole picture.
  for (int i = kCornerX; i < kArt - 1; ++i) SetPixel(art, i, kCornerY, railLight);
  for (int i = kCornerX + 1; i < kArt - 1; ++i) SetPixel(art, i, kCornerY + 1, railDark);
  for (int i = kCornerY; i < kArt - 1; ++i) SetPixel(art, kCornerX, i, railLight);
  for (int i = kCornerY + 1; i < kArt - 1; ++i) SetPixel(art, kCornerX + 1, i, railDark);
  // The trail in the worm's white.
  for (const Point& point : kWorm) SetPixel(art, point.x, point.y, 255);
  return art;
}

}  // namespace

IndexedImage MakeIcon(std::uint32_t size) {
  static const IndexedImage art = DrawArt();
  const std::uint32_t scale = size / kArt;
  IndexedImage icon = MakeIndexedImage(size, size);
  for (std::uint32_t y = 0; y < size; ++y) {
    for (std::uint32_t x = 0; x < size; ++x) {
      SetPixel(icon, static_cast<int>(x), static_cast<int>(y),
               GetPixel(art, static_cast<int>(x / scale), static_cast<int>(y / scale)));
    }
  }
  return icon;
}

}  // namespace tools
