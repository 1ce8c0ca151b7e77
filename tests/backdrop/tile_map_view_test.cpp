#include "backdrop/tile_map_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>

#include "backdrop/tile_map.h"
#include "display_test_support.h"

namespace {

using display_test::DisplayTest;
using display_test::FillSurface;
using display_test::PixelAt;
using test_common::WriteBmp8;

constexpr BYTE kBackground = 255;
constexpr std::uint32_t kSheetColumns = 16;  // 16 x 11 cells of 16 x 16: tiles 0 to 175

// Pixel (x, y) of the tile sheet: 0 (transparent) on a sparse lattice, otherwise a value that
// changes from each pixel to the next across and down.
BYTE SheetPixel(std::int64_t x, std::int64_t y) {
  return (x * 3 + y * 5) % 17 == 0 ? 0 : static_cast<BYTE>(1 + (x + 7 * y) % 254);
}

// A tile number for every cell, some of them empty.
BYTE TileFor(std::uint32_t column, std::uint32_t row) {
  return static_cast<BYTE>((column * 7 + row * 13) % 172);
}

void FillMap(TileMap& map) {
  for (DWORD r = 0; r < map.height; ++r)
    for (DWORD c = 0; c < map.width; ++c) map.SetTile(c, r, TileFor(c, r));
}

// A client size and camera to draw the view with.
struct ViewCase {
  const char* name;
  DWORD width, height, cameraX, cameraY;
};

class TileMapViewTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    WriteBmp8(PathOf("tiles.bmp"), kSheetColumns * 16, 11 * 16,
              [](std::uint32_t x, std::uint32_t y) { return SheetPixel(x, y); });
    sheet_ = std::make_unique<SpriteSheet>(g_window, "tiles.bmp", 16, 16);
    ASSERT_TRUE(sheet_->HasCells());
    view_ = std::make_unique<TileMapView>(g_window);
  }

  // What one back-buffer pixel must hold after Draw, worked out pixel by pixel from the view
  // rectangle and the map: the tile's sheet pixel where a non-empty cell of the map shows and
  // that pixel is not transparent, else what was there before.
  BYTE Expected(const TileMap& map, std::int64_t bx, std::int64_t by, std::int64_t mapWidthPixels,
                std::int64_t mapHeightPixels) const {
    if (bx >= g_window->width || by >= g_window->height) return kBackground;
    const std::int64_t ax = bx + static_cast<std::int64_t>(g_window->cameraX) - g_window->halfWidth;
    const std::int64_t ay = by + static_cast<std::int64_t>(g_window->cameraY) - g_window->halfHeight;
    if (ax < 0 || ay < 0 || ax >= mapWidthPixels || ay >= mapHeightPixels) return kBackground;
    const BYTE tile = map.GetTile(static_cast<DWORD>(ax / 16), static_cast<DWORD>(ay / 16));
    if (tile == 0) return kBackground;
    const BYTE source = SheetPixel(tile % kSheetColumns * 16 + ax % 16, tile / kSheetColumns * 16 + ay % 16);
    return source == 0 ? kBackground : source;
  }

  // Draws and compares the back buffer with the expectation over the given region.
  void DrawAndCompare(const TileMap& map, std::uint32_t regionWidth, std::uint32_t regionHeight) {
    FillSurface(Backbuffer(), kBackground);
    view_->Draw();
    const std::int64_t mapWidthPixels = 16 * static_cast<std::int64_t>(map.width);
    const std::int64_t mapHeightPixels = 16 * static_cast<std::int64_t>(map.height);
    int mismatches = 0;
    for (std::uint32_t by = 0; by < regionHeight; ++by)
      for (std::uint32_t bx = 0; bx < regionWidth; ++bx) {
        const BYTE expected = Expected(map, bx, by, mapWidthPixels, mapHeightPixels);
        const BYTE actual = PixelAt(Backbuffer(), bx, by);
        if (actual != expected && ++mismatches <= 5)
          ADD_FAILURE() << "pixel (" << bx << ", " << by << "): " << int(actual) << ", expected "
                        << int(expected);
      }
    EXPECT_EQ(mismatches, 0);
  }

  // Draws each view of a filled 10 x 8 map (160 x 128 pixels) and compares a region 24 pixels
  // wider and higher than the view, and at least the given size.
  void DrawAndCompareEachView(std::initializer_list<ViewCase> cases, std::uint32_t minimumRegionWidth,
                              std::uint32_t minimumRegionHeight) {
    TileMap map(10, 8);
    FillMap(map);
    view_->SetMap(&map, false);
    view_->SetSheet(sheet_.get(), false);
    for (const ViewCase& c : cases) {
      SCOPED_TRACE(c.name);
      SetView(c.width, c.height, c.cameraX, c.cameraY);
      DrawAndCompare(map, std::max<std::uint32_t>(c.width + 24, minimumRegionWidth),
                     std::max<std::uint32_t>(c.height + 24, minimumRegionHeight));
    }
  }

  std::unique_ptr<SpriteSheet> sheet_;
  std::unique_ptr<TileMapView> view_;
};

TEST_F(TileMapViewTest, NewMapIsEmpty) {
  const TileMap map(3, 2);
  for (DWORD r = 0; r < 2; ++r)
    for (DWORD c = 0; c < 3; ++c) EXPECT_EQ(map.GetTile(c, r), 0);
  TileMap written(3, 2);
  written.SetTile(2, 1, 9);
  EXPECT_EQ(written.tiles[5], 9);
}

// The pieces at the edges of the view and of the map, for odd and even view sizes; the region
// compared reaches past the view and the map.
TEST_F(TileMapViewTest, DrawsExactlyTheVisiblePartOfTheMap) {
  DrawAndCompareEachView(
      {
          {"camera at the origin, odd view", 41, 31, 0, 0},
          {"camera at the origin, even view", 40, 30, 0, 0},
          {"near the right and bottom edges, odd view", 41, 31, 150, 120},
          {"near the right and bottom edges, even view", 40, 30, 150, 120},
          {"view larger than the map", 400, 300, 80, 64},
          {"visible part inside one tile column", 5, 40, 83, 60},
          {"visible part inside one tile row", 40, 3, 60, 71},
          {"right and bottom edges on a tile boundary", 32, 32, 80, 80},
          {"left and top edges on a tile boundary", 33, 33, 48, 48},
          {"one pixel", 1, 1, 77, 45},
          {"inside the map, unaligned", 37, 23, 71, 59},
      },
      160 + 24, 128 + 24);
}

// A view that does not meet the map, a zero-sized client area and a camera wrapped around to a
// large unsigned value draw nothing.
TEST_F(TileMapViewTest, ViewAwayFromTheMapDrawsNothing) {
  DrawAndCompareEachView(
      {
          {"far right", 64, 64, 1000, 60},
          {"far below", 64, 64, 60, 1000},
          {"just beyond the right edge", 64, 64, 160 + 32, 60},
          {"minimised", 0, 0, 60, 60},
          {"wrapped left", 64, 64, 0xFFFFFFF0u, 60},
          {"wrapped up", 64, 64, 60, 0xFFFFFF00u},
      },
      200, 200);
}

// A view larger than the 1600 x 1200 back buffer: pieces that would leave it are dropped, the rest
// are drawn as usual.
TEST_F(TileMapViewTest, ViewLargerThanTheBackbuffer) {
  TileMap map(120, 90);  // 1920 x 1440 pixels
  for (DWORD r = 0; r < map.height; ++r)
    for (DWORD c = 0; c < map.width; ++c) map.SetTile(c, r, static_cast<BYTE>(1 + (c + r) % 170));
  view_->SetMap(&map, false);
  view_->SetSheet(sheet_.get(), false);
  SetView(2000, 1500, 992, 742);  // the view's left and top edges at -8
  DrawAndCompare(map, 1600 - 16, 1200 - 16);
}

TEST_F(TileMapViewTest, PixelSizeIsFixedByTheFirstMapAndSheet) {
  WriteBmp8(PathOf("small.bmp"), 64, 64, [](std::uint32_t, std::uint32_t) { return 1; });
  SpriteSheet smallCells(g_window, "small.bmp", 8, 8);
  TileMap first(90, 90);
  TileMap second(20, 10);

  for (bool mapFirst : {true, false}) {
    SCOPED_TRACE(mapFirst ? "map first" : "sheet first");
    TileMapView view(g_window);
    if (mapFirst) {
      view.SetMap(&first, false);
      EXPECT_EQ(view.pixelWidth, 0u);
      view.SetSheet(sheet_.get(), false);
    } else {
      view.SetSheet(sheet_.get(), false);
      EXPECT_EQ(view.pixelWidth, 0u);
      view.SetMap(&first, false);
    }
    EXPECT_EQ(view.pixelWidth, 1440u);
    EXPECT_EQ(view.pixelHeight, 1440u);
    view.SetMap(&second, false);
    view.SetSheet(&smallCells, false);
    EXPECT_EQ(view.pixelWidth, 1440u);
    EXPECT_EQ(view.pixelHeight, 1440u);
  }
}

// A smaller map given after the pixel size was fixed is drawn within its own cells only: no cell
// beyond it is read (the sanitizer build checks the reads).
TEST_F(TileMapViewTest, LaterSmallerMapIsNotReadBeyondItsCells) {
  TileMap large(10, 8);
  TileMap small(4, 3);
  FillMap(small);
  view_->SetMap(&large, false);
  view_->SetSheet(sheet_.get(), false);
  view_->SetMap(&small, false);
  ASSERT_EQ(view_->pixelWidth, 160u);
  SetView(200, 200, 100, 100);
  DrawAndCompare(small, 220, 220);
}

TEST_F(TileMapViewTest, RedrawRequestDrawsOnceBothAreKnown) {
  TileMap map(10, 8);
  FillMap(map);
  SetView(64, 64, 32, 32);
  FillSurface(Backbuffer(), kBackground);
  view_->SetMap(&map, true);  // no sheet yet: nothing to draw with
  EXPECT_EQ(PixelAt(Backbuffer(), 20, 1), kBackground);
  view_->SetSheet(sheet_.get(), true);
  EXPECT_EQ(PixelAt(Backbuffer(), 20, 1), Expected(map, 20, 1, 160, 128));
  EXPECT_NE(PixelAt(Backbuffer(), 20, 1), kBackground);
}

TEST_F(TileMapViewTest, SheetWithoutCellsDrawsNothing) {
  SpriteSheet missing(g_window, "missing.bmp", 16, 16);
  TileMap map(10, 8);
  FillMap(map);
  view_->SetSheet(&missing, false);
  view_->SetMap(&map, false);
  SetView(64, 64, 32, 32);
  FillSurface(Backbuffer(), kBackground);
  view_->Draw();
  for (std::uint32_t x = 0; x < 64; ++x) EXPECT_EQ(PixelAt(Backbuffer(), x, 20), kBackground);
}

}  // namespace
