#include "tile_art.h"

#include <cstdlib>
#include <string_view>

#include "font_glyphs.h"
#include "platform/pixels/display_palette.h"

namespace tools {
namespace {

constexpr int kTile = static_cast<int>(kTileSize);

// A palette index for the colour. A painted pixel must never become 0, the see-through key, so
// a colour that would land on black takes the nearest other entry.
std::uint8_t Ink(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  const std::uint8_t index = platform::NearestPaletteIndex(red, green, blue);
  if (index != 0) return index;
  const auto& palette = platform::DisplayPalette();
  std::uint8_t best = 1;
  long bestDistance = -1;
  for (int i = 1; i < 256; ++i) {
    const long dr = static_cast<long>(palette[i].red) - red;
    const long dg = static_cast<long>(palette[i].green) - green;
    const long db = static_cast<long>(palette[i].blue) - blue;
    const long distance = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<std::uint8_t>(i);
    }
  }
  return best;
}

// The top-left pixel of a cell in the sheet.
int CellLeft(int cell) { return cell % static_cast<int>(kTileSheetColumns) * kTile; }
int CellTop(int cell) { return cell / static_cast<int>(kTileSheetColumns) * kTile; }

// Draws into one cell of the sheet in the cell's own coordinates, clipped to the cell.
struct CellPainter {
  IndexedImage* sheet;
  int left;
  int top;

  void Put(int x, int y, std::uint8_t index) const {
    if (x < 0 || y < 0 || x >= kTile || y >= kTile) return;
    SetPixel(*sheet, left + x, top + y, index);
  }
};

CellPainter PainterFor(IndexedImage& sheet, int cell) { return {&sheet, CellLeft(cell), CellTop(cell)}; }

// Ordered dithering: whether a pixel is painted at the given density (0 to 16 of 16).
bool Dither(int x, int y, int density) {
  static constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  return kBayer[y & 3][x & 3] < density;
}

// The inks of the rail, shared by the rail tile and the rail's stub under the banner.
struct RailInks {
  std::uint8_t light;
  std::uint8_t dark;
};

RailInks MakeRailInks() { return {Ink(153, 221, 255), Ink(51, 136, 204)}; }

// The outer wall: a bevelled metal plate with four rivets and a recessed vent. Its right column
// and bottom row stay open, so neighbouring plates are parted by a see-through seam; the vent,
// too, shows what lies behind.
void DrawWall(IndexedImage& sheet) {
  const CellPainter cell = PainterFor(sheet, kWallTile);
  const std::uint8_t glint = Ink(238, 238, 255);
  const std::uint8_t rim = Ink(187, 204, 238);
  const std::uint8_t light = Ink(136, 153, 204);
  const std::uint8_t face = Ink(85, 102, 153);
  const std::uint8_t shade = Ink(51, 68, 119);
  const std::uint8_t deep = Ink(34, 34, 85);
  for (int y = 0; y < 15; ++y) {
    for (int x = 0; x < 15; ++x) {
      std::uint8_t ink = face;
      if (x == 0 || y == 0) {
        ink = rim;
      } else if (x == 14 || y == 14) {
        ink = deep;
      } else if (x == 1 || y == 1) {
        ink = light;
      } else if (x == 13 || y == 13) {
        ink = shade;
      }
      cell.Put(x, y, ink);
    }
  }
  // Where the light and the dark edges meet, the corner takes the face colour.
  cell.Put(14, 0, face);
  cell.Put(0, 14, face);
  // The vent: a recessed square, lit from the top left, so its upper and left lips are dark.
  for (int i = 4; i <= 10; ++i) {
    cell.Put(i, 4, deep);
    cell.Put(4, i, deep);
    cell.Put(i, 10, light);
    cell.Put(10, i, light);
  }
  for (int y = 5; y <= 9; ++y) {
    for (int x = 5; x <= 9; ++x) cell.Put(x, y, 0);
  }
  // Rivets: a bright head with a shadow below right.
  for (const int y : {2, 11}) {
    for (const int x : {2, 11}) {
      cell.Put(x, y, glint);
      cell.Put(x + 1, y + 1, deep);
    }
  }
}

// The outline of the inner square: one tile serves the rows and the columns, so the rail runs
// through the cell both ways, two pixels thick and centred, with a bevelled hub where they
// cross. Along a row it reads as a rail with ties; the square's corners join by themselves.
void DrawRail(IndexedImage& sheet) {
  const CellPainter cell = PainterFor(sheet, kOutlineTile);
  const RailInks rail = MakeRailInks();
  const std::uint8_t hubLight = Ink(204, 238, 255);
  const std::uint8_t hubFace = Ink(34, 102, 153);
  const std::uint8_t hubDark = Ink(17, 51, 102);
  const std::uint8_t lamp = Ink(255, 255, 153);
  for (int i = 0; i < kTile; ++i) {
    cell.Put(i, 7, rail.light);
    cell.Put(i, 8, rail.dark);
    cell.Put(7, i, rail.light);
    cell.Put(8, i, rail.dark);
  }
  for (int y = 5; y <= 10; ++y) {
    for (int x = 5; x <= 10; ++x) {
      std::uint8_t ink = hubFace;
      if (x == 5 || y == 5) ink = hubLight;
      if (x == 10 || y == 10) ink = hubDark;
      cell.Put(x, y, ink);
    }
  }
  cell.Put(10, 5, hubFace);
  cell.Put(5, 10, hubFace);
  cell.Put(7, 7, lamp);
  cell.Put(8, 7, lamp);
  cell.Put(7, 8, lamp);
  cell.Put(8, 8, rail.light);
}

// The square's diagonals: an X from corner to corner with a stud where the strokes cross. Laid
// along either diagonal of the map, the cells meet corner to corner and one stroke runs on
// unbroken, while the other crosses it as a lattice.
void DrawDiagonal(IndexedImage& sheet) {
  const CellPainter cell = PainterFor(sheet, kDiagonalTile);
  const std::uint8_t light = Ink(255, 204, 102);
  const std::uint8_t dark = Ink(170, 102, 34);
  const std::uint8_t studLight = Ink(255, 255, 170);
  const std::uint8_t studDark = Ink(136, 68, 0);
  for (int i = 0; i < kTile; ++i) {
    cell.Put(i, i, light);
    cell.Put(i + 1, i, dark);
    cell.Put(15 - i, i, light);
    cell.Put(14 - i, i, dark);
  }
  // The stud: a small diamond, lit from the top left.
  for (int y = 4; y <= 11; ++y) {
    for (int x = 4; x <= 11; ++x) {
      const int distance = std::abs(2 * x - 15) + std::abs(2 * y - 15);
      if (distance > 7) continue;
      const bool lit = (x + y) < 15;
      cell.Put(x, y, distance <= 1 ? studLight : (lit ? light : studDark));
    }
  }
}

// The title banner, 80 x 16 pixels cut into the five banner tiles: "QUORVANE 3" in the font's
// glyphs, two characters to a tile, with a gradient from pale yellow to orange and a red drop
// shadow, on a dark ribbon between gold borders. The ribbon itself is screened (every other
// pixel see-through), so the stars and the trail still glint through it. Its top and bottom rows
// are open; under the first tile, the rail of the square's left side runs up to the ribbon.
void DrawBanner(IndexedImage& sheet) {
  constexpr std::string_view kTitle = "QUORVANE 3";
  constexpr int kWidth = 5 * kTile;
  static_assert(kTitle.size() * 8 == kWidth, "two characters to a tile");
  IndexedImage banner = MakeIndexedImage(kWidth, kTile);
  const std::uint8_t goldLight = Ink(255, 221, 102);
  const std::uint8_t goldDark = Ink(204, 136, 0);
  const std::uint8_t ribbon = Ink(51, 17, 119);
  const std::uint8_t shadow = Ink(136, 0, 34);
  const std::uint8_t gradient[8] = {Ink(255, 255, 204), Ink(255, 255, 119), Ink(255, 238, 51),
                                    Ink(255, 204, 0),   Ink(255, 170, 0),   Ink(255, 136, 0),
                                    Ink(255, 102, 0),   Ink(221, 68, 0)};
  constexpr int kTextTop = 4;
  for (int x = 0; x < kWidth; ++x) {
    SetPixel(banner, x, 2, goldLight);
    SetPixel(banner, x, 13, goldDark);
    for (int y = 3; y <= 12; ++y) {
      if ((x + y) % 2 == 0) SetPixel(banner, x, y, ribbon);
    }
  }
  auto glyphBit = [&](int x, int y) {
    if (x < 0 || x >= kWidth || y < 0 || y >= 8) return false;
    const int glyph = kTitle[static_cast<std::size_t>(x / 8)] - kFirstGlyphCharacter;
    return ((kFontGlyphs[glyph][y] >> (7 - x % 8)) & 1) != 0;
  };
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (glyphBit(x, y)) {
        SetPixel(banner, x, kTextTop + y, gradient[y]);
      } else if (glyphBit(x - 1, y - 1) || glyphBit(x - 1, y) || glyphBit(x, y - 1)) {
        SetPixel(banner, x, kTextTop + y, shadow);
      }
    }
  }
  // The shadow of the glyphs' bottom row falls on the ribbon's last row.
  for (int x = 1; x < kWidth; ++x) {
    if (glyphBit(x - 1, 7) || glyphBit(x, 7)) SetPixel(banner, x, kTextTop + 8, shadow);
  }
  const RailInks rail = MakeRailInks();
  for (int y = 14; y < kTile; ++y) {
    SetPixel(banner, 7, y, rail.light);
    SetPixel(banner, 8, y, rail.dark);
  }
  for (int i = 0; i < 5; ++i) {
    CopyBlock(banner, i * kTile, 0, kTile, kTile, sheet, CellLeft(kBannerTiles[i]), CellTop(kBannerTiles[i]));
  }
}

// Cylindrical shading across the tower: lit from the left.
int ShadeStep(int x, int left, int right) {
  const int span = right - left + 1;
  const int position = (x - left) * 8 / span;  // 0 to 7
  if (position < 2) return 0;
  if (position < 5) return 1;
  if (position < 7) return 2;
  return 3;
}

// The landmark: a lighthouse, 32 x 64 pixels, cut into the 2 x 4 block of the picture's cells. A
// red dome, a glowing lantern whose beams fade out to both sides through ordered dithering, a
// gallery with its railing, a tapering tower in red and white bands, and a rock in the sea.
constexpr int kPictureWidth = kPictureColumns * kTile;
constexpr int kPictureHeight = kPictureRows * kTile;

// The tower's red, from lit to shaded.
std::array<std::uint8_t, 4> TowerRed() {
  return {Ink(255, 102, 85), Ink(221, 34, 34), Ink(153, 0, 17), Ink(102, 0, 17)};
}

// The lighthouse's top: the beams, the finial and dome, and the lantern.
void DrawLantern(IndexedImage& picture) {
  const std::uint8_t metal = Ink(68, 68, 85);
  const std::uint8_t metalLight = Ink(136, 136, 153);
  const std::array<std::uint8_t, 4> red = TowerRed();
  const std::uint8_t glass = Ink(255, 204, 51);
  const std::uint8_t flame = Ink(255, 255, 170);
  const std::uint8_t beam = Ink(255, 255, 153);

  // Beams: wedges from the lantern to the picture's edges, thinning out with distance.
  for (int y = 5; y <= 18; ++y) {
    for (int x = 0; x < kPictureWidth; ++x) {
      const int distance = x < 16 ? 10 - x : x - 21;  // from the lantern's side walls
      if (distance <= 0) continue;
      const int halfHeight = 1 + distance / 3;
      if (std::abs(2 * y - 23) > 2 * halfHeight) continue;
      if (Dither(x, y, 16 - distance)) SetPixel(picture, x, y, beam);
    }
  }
  // Finial and dome.
  SetPixel(picture, 15, 0, metalLight);
  SetPixel(picture, 15, 1, metalLight);
  SetPixel(picture, 16, 1, metal);
  for (int y = 2; y <= 6; ++y) {
    const int halfWidth = 1 + (y - 2) * 5 / 4;
    const int left = 16 - halfWidth;
    const int right = 15 + halfWidth;
    for (int x = left; x <= right; ++x) SetPixel(picture, x, y, red[ShadeStep(x, left, right)]);
  }
  // Lantern: a frame of four mullions around the glowing glass, the flame at its heart.
  for (int x = 9; x <= 22; ++x) {
    SetPixel(picture, x, 7, metal);
    SetPixel(picture, x, 16, metal);
  }
  for (int y = 8; y <= 15; ++y) {
    for (int x = 10; x <= 21; ++x) {
      const bool mullion = x == 10 || x == 13 || x == 18 || x == 21;
      const bool core = x >= 14 && x <= 17 && y >= 10 && y <= 13;
      SetPixel(picture, x, y, mullion ? metal : (core ? flame : glass));
    }
  }
}

// The gallery under the lantern, the banded tower with its windows and door.
void DrawTower(IndexedImage& picture) {
  const std::uint8_t metal = Ink(68, 68, 85);
  const std::uint8_t metalLight = Ink(136, 136, 153);
  const std::array<std::uint8_t, 4> red = TowerRed();
  const std::uint8_t white[4] = {Ink(238, 238, 238), Ink(204, 204, 204), Ink(153, 153, 170),
                                 Ink(102, 102, 119)};
  const std::uint8_t window = Ink(34, 34, 68);
  const std::uint8_t windowLit = Ink(255, 204, 51);
  const std::uint8_t door = Ink(85, 51, 17);

  // Gallery: a rail, its posts and the deck.
  for (int x = 7; x <= 24; ++x) {
    SetPixel(picture, x, 17, metalLight);
    if (x % 2 == 1) SetPixel(picture, x, 18, metal);
    SetPixel(picture, x, 19, metalLight);
    SetPixel(picture, x, 20, metal);
  }
  // Tower: widening downwards, in bands of red and white, six rows each.
  constexpr int kTowerTop = 21;
  constexpr int kTowerBottom = 54;
  for (int y = kTowerTop; y <= kTowerBottom; ++y) {
    const int halfWidth = 5 + (y - kTowerTop) * 4 / (kTowerBottom - kTowerTop);
    const int left = 16 - halfWidth;
    const int right = 15 + halfWidth;
    const bool redBand = ((y - kTowerTop) / 6) % 2 == 0;
    for (int x = left; x <= right; ++x) {
      const int step = ShadeStep(x, left, right);
      SetPixel(picture, x, y, redBand ? red[step] : white[step]);
    }
  }
  // Two windows, the upper one lit, and an arched door.
  for (int y = 28; y <= 30; ++y) {
    SetPixel(picture, 15, y, windowLit);
    SetPixel(picture, 16, y, windowLit);
  }
  for (int y = 39; y <= 41; ++y) {
    SetPixel(picture, 15, y, window);
    SetPixel(picture, 16, y, window);
  }
  for (int y = 48; y <= 54; ++y) {
    for (int x = 14; x <= 17; ++x) {
      if (y == 48 && (x == 14 || x == 17)) continue;
      SetPixel(picture, x, y, door);
    }
  }
}

// The rock that the tower stands on and the sea at its foot.
void DrawRockAndSea(IndexedImage& picture) {
  const std::uint8_t rock[3] = {Ink(160, 160, 160), Ink(110, 100, 100), Ink(60, 55, 55)};
  const std::uint8_t sea[2] = {Ink(51, 153, 221), Ink(17, 68, 153)};

  // The rock: a mound of shaded boulders, with gaps between them at its edges.
  struct Boulder {
    int x;
    int y;
    int radiusX;
    int radiusY;
  };
  static constexpr Boulder kBoulders[] = {{9, 59, 6, 4}, {22, 59, 6, 4}, {15, 57, 8, 3},
                                          {4, 61, 4, 2}, {27, 61, 4, 2}, {16, 61, 5, 2}};
  for (const Boulder& boulder : kBoulders) {
    for (int y = boulder.y - boulder.radiusY; y <= boulder.y + boulder.radiusY; ++y) {
      for (int x = boulder.x - boulder.radiusX; x <= boulder.x + boulder.radiusX; ++x) {
        const int dx = x - boulder.x;
        const int dy = y - boulder.y;
        const int rx2 = boulder.radiusX * boulder.radiusX;
        const int ry2 = boulder.radiusY * boulder.radiusY;
        const int inside = dx * dx * ry2 + dy * dy * rx2;
        if (inside > rx2 * ry2) continue;
        // Lit from the top left: brighter towards that side, darkest at the rim below right.
        const int light = dx * boulder.radiusY + dy * boulder.radiusX;
        std::uint8_t ink = rock[1];
        if (light < -boulder.radiusX * boulder.radiusY / 2) ink = rock[0];
        if (light > boulder.radiusX * boulder.radiusY / 2) ink = rock[2];
        SetPixel(picture, x, y, ink);
      }
    }
  }
  // The sea: two rows of waves across the foot of the rock.
  for (int x = 0; x < kPictureWidth; ++x) {
    if (x % 6 < 3) SetPixel(picture, x, 62, sea[0]);
    if (x % 6 != 4) SetPixel(picture, x, 63, sea[(x % 6 < 3) ? 1 : 0]);
  }
}

// Draws the lighthouse and copies it into its cells of the sheet.
void DrawLighthouse(IndexedImage& sheet) {
  IndexedImage picture = MakeIndexedImage(kPictureWidth, kPictureHeight);
  DrawLantern(picture);
  DrawTower(picture);
  DrawRockAndSea(picture);

  for (std::uint32_t row = 0; row < kPictureRows; ++row) {
    for (std::uint32_t column = 0; column < kPictureColumns; ++column) {
      const int tile = kPictureFirstTile + static_cast<int>(kPictureColumns * row + column);
      CopyBlock(picture, static_cast<int>(column) * kTile, static_cast<int>(row) * kTile, kTile, kTile, sheet,
                CellLeft(tile), CellTop(tile));
    }
  }
}

}  // namespace

IndexedImage MakeTileSheet() {
  IndexedImage sheet = MakeIndexedImage(kTileSheetWidth, kTileSheetHeight);
  DrawWall(sheet);
  DrawRail(sheet);
  DrawDiagonal(sheet);
  DrawBanner(sheet);
  DrawLighthouse(sheet);
  return sheet;
}

}  // namespace tools
