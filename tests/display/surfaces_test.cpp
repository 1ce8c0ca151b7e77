// Offscreen surfaces, bitmap images and sprite sheets.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "display/bitmap_image.h"
#include "display/offscreen_surface.h"
#include "display/sprite_sheet.h"
#include "display_test_support.h"
#include "platform/win32/fault_injection.h"

namespace {

using display_test::DisplayTest;
using display_test::FillSurface;
using display_test::PixelAt;
using test_common::WriteBmp24;
using test_common::WriteBmp8;

using SurfacesTest = DisplayTest;

// A keyed copy out of an offscreen surface leaves its 0-valued pixels out; an opaque one moves
// them all.
TEST_F(SurfacesTest, OffscreenSurfaceCarriesTheColourKeyZero) {
  OffscreenSurface blank(g_window, 4, 2);
  ASSERT_NE(blank.surface, nullptr);
  EXPECT_EQ(blank.width, 4u);
  EXPECT_EQ(blank.height, 2u);
  EXPECT_EQ(blank.surface->Width(), 4u);
  EXPECT_EQ(blank.surface->Height(), 2u);
  FillSurface(blank.surface, 0);
  blank.surface->Pixels()[1] = 9;

  FillSurface(Backbuffer(), 200);
  RECT all{0, 0, 4, 2};
  ASSERT_EQ(Backbuffer()->BltFast(10, 10, blank.surface, &all, DDBLTFAST_SRCCOLORKEY), DD_OK);
  EXPECT_EQ(PixelAt(Backbuffer(), 10, 10), 200);
  EXPECT_EQ(PixelAt(Backbuffer(), 11, 10), 9);
  ASSERT_EQ(Backbuffer()->BltFast(20, 10, blank.surface, &all, DDBLTFAST_NOCOLORKEY), DD_OK);
  EXPECT_EQ(PixelAt(Backbuffer(), 20, 10), 0);
}

TEST_F(SurfacesTest, NoSurfaceWithoutADrawingObjectOrWhenCreationFails) {
  platform::InjectedFaults().createOffscreenSurface = DDERR_OUTOFMEMORY;
  EXPECT_EQ(CreateOffscreenSurface(g_window, 8, 8), nullptr);
  platform::InjectedFaults() = {};

  DXWindow bare;
  const OffscreenSurface blank(&bare, 8, 8);
  EXPECT_EQ(blank.surface, nullptr);
  EXPECT_EQ(blank.width, 8u);
}

// The bitmap reaches the surface at its own size with its top-left pixel at (0, 0).
TEST_F(SurfacesTest, BitmapLoadsAtItsOwnSizeTopLeftFirst) {
  auto pixel = [](std::uint32_t x, std::uint32_t y) { return static_cast<std::uint8_t>(1 + x + 10 * y); };
  WriteBmp8(PathOf("picture.bmp"), 5, 3, pixel);

  DWORD width = 99, height = 99;
  IDirectDrawSurface* surface = LoadBitmapSurface(g_window, "picture.bmp", &width, &height);
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(width, 5u);
  EXPECT_EQ(height, 3u);
  for (std::uint32_t y = 0; y < 3; ++y)
    for (std::uint32_t x = 0; x < 5; ++x) EXPECT_EQ(PixelAt(surface, x, y), pixel(x, y)) << x << "," << y;
  surface->Release();
}

// A true-colour bitmap is converted into the 8-bit display's palette: black becomes the colour
// key 0, exact palette colours keep their index.
TEST_F(SurfacesTest, TrueColourBitmapIsConvertedToTheDisplayFormat) {
  WriteBmp24(PathOf("colours.bmp"), 3, 1, [](std::uint32_t x, std::uint32_t) {
    const std::uint32_t colours[] = {0x000000, 0xFFFFFF, 0};
    return colours[x];
  });
  BitmapImage image(g_window, "colours.bmp");
  ASSERT_NE(image.surface, nullptr);
  EXPECT_EQ(image.width, 3u);
  EXPECT_EQ(image.height, 1u);
  EXPECT_EQ(PixelAt(image.surface, 0, 0), 0);
  EXPECT_EQ(PixelAt(image.surface, 1, 0), 255);
}

// Every refusal leaves an empty image and one line on stderr naming the file: a file that cannot
// be read or decoded, and one that decodes into a picture wider than any surface.
TEST_F(SurfacesTest, UnreadableBitmapGivesAnEmptyImageAndOneLine) {
  std::ofstream(PathOf("broken.bmp")) << "BM not really";
  ASSERT_TRUE(WriteBmp8(PathOf("too_wide.bmp"), 65536, 2, [](std::uint32_t, std::uint32_t) { return 1; }));
  for (const char* name : {"missing.bmp", "broken.bmp", "too_wide.bmp"}) {
    SCOPED_TRACE(name);
    ::testing::internal::CaptureStderr();
    const SpriteSheet sheet(g_window, name, 8, 8);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(name), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(sheet.image->surface, nullptr);
    EXPECT_EQ(sheet.image->width, 0u);
    EXPECT_EQ(sheet.image->height, 0u);
    EXPECT_EQ(sheet.columns, 0u);
    EXPECT_FALSE(sheet.HasCells());
  }
}

// Cells in reading order, whole cells only across; nothing holds a cell to the image's height.
TEST_F(SurfacesTest, CellRectangles) {
  struct Case {
    DWORD imageWidth, cellWidth, cellHeight, columns, cell;
    RECT expected;
  };
  const Case cases[] = {
      {100, 16, 16, 6, 0, {0, 0, 16, 16}},
      {100, 16, 16, 6, 5, {80, 0, 96, 16}},  // the 4-pixel strip right of it belongs to no cell
      {100, 16, 16, 6, 6, {0, 16, 16, 32}},
      {128, 8, 8, 16, 33, {8, 16, 16, 24}},  // glyph 33, "A"
      {128, 8, 8, 16, 94, {112, 40, 120, 48}},
      {16, 16, 16, 1, 3, {0, 48, 16, 64}},        // one column: cell n is the nth cell down
      {16, 16, 16, 1, 200, {0, 3200, 16, 3216}},  // far below the image, passed on unchanged
      {24, 8, 4, 3, 4, {8, 4, 16, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.imageWidth << "/" << c.cellWidth << " cell " << c.cell);
    WriteBmp8(PathOf("sheet.bmp"), c.imageWidth, 16, [](std::uint32_t, std::uint32_t) { return 1; });
    const SpriteSheet sheet(g_window, "sheet.bmp", c.cellWidth, c.cellHeight);
    ASSERT_TRUE(sheet.HasCells());
    EXPECT_EQ(sheet.columns, c.columns);
    const RECT rect = sheet.CellRect(c.cell);
    EXPECT_EQ(rect.left, c.expected.left);
    EXPECT_EQ(rect.top, c.expected.top);
    EXPECT_EQ(rect.right, c.expected.right);
    EXPECT_EQ(rect.bottom, c.expected.bottom);
  }
}

// A sheet narrower than one cell, or with cells of width 0, has no columns and no cells.
TEST_F(SurfacesTest, SheetWithoutWholeCellsHasNoColumns) {
  WriteBmp8(PathOf("narrow.bmp"), 7, 8, [](std::uint32_t, std::uint32_t) { return 1; });
  const SpriteSheet narrow(g_window, "narrow.bmp", 8, 8);
  EXPECT_EQ(narrow.columns, 0u);
  EXPECT_FALSE(narrow.HasCells());
  const SpriteSheet zeroWide(g_window, "narrow.bmp", 0, 8);
  EXPECT_EQ(zeroWide.columns, 0u);
  EXPECT_FALSE(zeroWide.HasCells());
}

}  // namespace
