// The committed bitmaps: they are exactly what the asset maker draws now, they decode to the sizes
// that the demo cuts them by, and every cell that the demo draws holds what it is meant to.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/bmp/bmp_reader.h"
#include "platform/pixels/display_palette.h"
#include "tools/asset_files.h"
#include "tools/font_glyphs.h"
#include "tools/tile_art.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const fs::path kAssets = QUORVANE_ASSETS_DIR;

TEST(Assets, CommittedFilesAreWhatTheMakerWritesNow) {
  std::string pattern = (fs::temp_directory_path() / "asset_test.XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path directory = pattern;
  std::string error;
  ASSERT_TRUE(tools::WriteAssets(directory.string(), &error)) << error;
  for (const char* name : {"tiles.bmp", "font.bmp"}) {
    SCOPED_TRACE(name);
    const std::vector<std::uint8_t> committed = ReadFile(kAssets / name);
    ASSERT_FALSE(committed.empty());
    EXPECT_TRUE(committed == ReadFile(directory / name))
        << "assets/" << name << " differs from the maker's output: run quorvane3-make-assets assets";
  }
  fs::remove_all(directory);
}

TEST(Assets, MakerReportsAMissingOutputDirectory) {
  std::string error;
  EXPECT_FALSE(
      tools::WriteAssets((fs::temp_directory_path() / "no-such-directory-here" / "x").string(), &error));
  EXPECT_NE(error.find("tiles.bmp"), std::string::npos) << error;
}

// A committed bitmap decoded, as palette indices: the files carry the display palette, whose 256
// colours are distinct, so each decoded colour names exactly one index.
struct IndexedPicture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> indices;

  std::uint8_t At(std::uint32_t x, std::uint32_t y) const { return indices[y * width + x]; }
};

class CommittedAsset : public ::testing::Test {
 protected:
  static IndexedPicture Load(const char* name) {
    IndexedPicture picture;
    const std::vector<std::uint8_t> file = ReadFile(kAssets / name);
    // 8 bits per pixel, uncompressed, with the display palette itself.
    EXPECT_GE(file.size(), 54u + 1024u);
    if (file.size() < 54 + 1024) return picture;
    EXPECT_EQ(file[28], 8);
    EXPECT_EQ(file[30], 0);
    const auto& palette = platform::DisplayPalette();
    for (std::size_t i = 0; i < 256; ++i) {
      EXPECT_EQ(file[54 + 4 * i], palette[i].blue) << i;
      EXPECT_EQ(file[55 + 4 * i], palette[i].green) << i;
      EXPECT_EQ(file[56 + 4 * i], palette[i].red) << i;
    }
    platform::DecodedBitmap bitmap;
    std::string reason;
    EXPECT_TRUE(platform::DecodeBmp(file, &bitmap, &reason)) << reason;
    picture.width = bitmap.width;
    picture.height = bitmap.height;
    for (const std::uint32_t argb : bitmap.pixels) {
      const platform::PaletteEntry colour{static_cast<std::uint8_t>(argb >> 16),
                                          static_cast<std::uint8_t>(argb >> 8),
                                          static_cast<std::uint8_t>(argb)};
      const std::uint8_t index = platform::NearestPaletteIndex(colour.red, colour.green, colour.blue);
      const auto& entry = palette[index];
      EXPECT_TRUE(entry.red == colour.red && entry.green == colour.green && entry.blue == colour.blue)
          << "a colour outside the display palette";
      picture.indices.push_back(index);
    }
    return picture;
  }
};

// Counts of painted and see-through pixels in a square cell.
struct CellCount {
  int painted = 0;
  int clear = 0;
};

CellCount CountCell(const IndexedPicture& picture, std::uint32_t cell, std::uint32_t size) {
  const std::uint32_t columns = picture.width / size;
  const std::uint32_t left = cell % columns * size;
  const std::uint32_t top = cell / columns * size;
  CellCount count;
  for (std::uint32_t y = top; y < top + size; ++y) {
    for (std::uint32_t x = left; x < left + size; ++x)
      (picture.At(x, y) != 0 ? count.painted : count.clear)++;
  }
  return count;
}

TEST_F(CommittedAsset, TileSheetHoldsEveryArenaTileAndNothingElse) {
  const IndexedPicture tiles = Load("tiles.bmp");
  ASSERT_EQ(tiles.width, 256u);
  ASSERT_EQ(tiles.height, 176u);
  std::vector<std::uint32_t> used = {kWallTile, kOutlineTile, kDiagonalTile};
  used.insert(used.end(), std::begin(kBannerTiles), std::end(kBannerTiles));
  for (std::uint32_t i = 0; i < kPictureColumns * kPictureRows; ++i) used.push_back(kPictureFirstTile + i);
  for (std::uint32_t cell = 0; cell < 176; ++cell) {
    SCOPED_TRACE(cell);
    const CellCount count = CountCell(tiles, cell, 16);
    if (std::find(used.begin(), used.end(), cell) != used.end()) {
      // Drawn, and never solid: the stars and the trail show through every tile.
      EXPECT_GT(count.painted, 16);
      EXPECT_GT(count.clear, 16);
    } else {
      EXPECT_EQ(count.painted, 0);
    }
  }
}

// The tiles are laid side by side in rows, columns and diagonals; where two cells meet, their
// drawn lines must meet too.
TEST_F(CommittedAsset, TilesJoinTheirNeighbours) {
  const IndexedPicture tiles = Load("tiles.bmp");
  ASSERT_EQ(tiles.width, 256u);
  auto pixel = [&](std::uint32_t cell, std::uint32_t x, std::uint32_t y) {
    return tiles.At(cell % 16 * 16 + x, cell / 16 * 16 + y);
  };
  // The rail runs through the middle of all four edges, so it joins along rows, along columns
  // and at the square's corners.
  for (std::uint32_t i : {7u, 8u}) {
    EXPECT_NE(pixel(kOutlineTile, 0, i), 0);
    EXPECT_NE(pixel(kOutlineTile, 15, i), 0);
    EXPECT_NE(pixel(kOutlineTile, i, 0), 0);
    EXPECT_NE(pixel(kOutlineTile, i, 15), 0);
  }
  // The diagonal tile meets its neighbours corner to corner in both directions.
  for (auto [x, y] : {std::pair{0u, 0u}, std::pair{15u, 15u}, std::pair{15u, 0u}, std::pair{0u, 15u}}) {
    EXPECT_NE(pixel(kDiagonalTile, x, y), 0) << x << ", " << y;
  }
  // Wall plates are parted by an open seam along their right and bottom edges.
  for (std::uint32_t i = 0; i < 16; ++i) {
    EXPECT_EQ(pixel(kWallTile, 15, i), 0);
    EXPECT_EQ(pixel(kWallTile, i, 15), 0);
  }
  // The rail of the square's left side runs up into the banner's first tile, and the banner's
  // last tile is drawn out to its right edge where the top rail comes in.
  EXPECT_NE(pixel(kBannerTiles[0], 7, 15), 0);
  EXPECT_NE(pixel(kBannerTiles[0], 8, 15), 0);
  EXPECT_NE(pixel(kBannerTiles[4], 15, 7) | pixel(kBannerTiles[4], 15, 8), 0);
}

// The banner carries the demo's name in the font's own glyph shapes: wherever a glyph has a
// pixel, the banner has one in the text rows.
TEST_F(CommittedAsset, BannerSpellsTheTitle) {
  const IndexedPicture tiles = Load("tiles.bmp");
  ASSERT_EQ(tiles.width, 256u);
  const std::string title = "QUORVANE 3";
  for (std::size_t i = 0; i < title.size(); ++i) {
    const std::uint32_t cell = kBannerTiles[i / 2];
    const std::uint32_t left = cell % 16 * 16 + (i % 2) * 8;
    const std::uint32_t top = cell / 16 * 16;
    const auto& glyph = tools::kFontGlyphs[title[i] - tools::kFirstGlyphCharacter];
    for (std::uint32_t y = 0; y < 8; ++y) {
      for (std::uint32_t x = 0; x < 8; ++x) {
        if (((glyph[y] >> (7 - x)) & 1) == 0) continue;
        ASSERT_NE(tiles.At(left + x, top + 4 + y), 0) << title[i] << " at " << x << ", " << y;
      }
    }
  }
}

TEST_F(CommittedAsset, FontHoldsTheGlyphsOfCharacters32To126) {
  const IndexedPicture font = Load("font.bmp");
  ASSERT_EQ(font.width, 128u);
  ASSERT_EQ(font.height, 48u);
  const std::uint8_t white = platform::NearestPaletteIndex(255, 255, 255);
  EXPECT_EQ(white, 255);
  for (std::uint32_t glyph = 0; glyph < 96; ++glyph) {
    SCOPED_TRACE(glyph);
    const CellCount count = CountCell(font, glyph, 8);
    if (glyph == 0 || glyph == 95) {
      EXPECT_EQ(count.painted, 0);  // the space, and the cell after "~"
    } else {
      EXPECT_GT(count.painted, 0);
    }
    for (std::uint32_t y = 0; y < 8; ++y) {
      for (std::uint32_t x = 0; x < 8; ++x) {
        const std::uint8_t index = font.At(glyph % 16 * 8 + x, glyph / 16 * 8 + y);
        ASSERT_TRUE(index == 0 || index == white);
      }
    }
  }
  // "A" (glyph 33) lies in the cell from (8, 16) to (16, 24), in the shape of the glyph table.
  for (std::uint32_t y = 0; y < 8; ++y) {
    for (std::uint32_t x = 0; x < 8; ++x) {
      const bool set = ((tools::kFontGlyphs[33][y] >> (7 - x)) & 1) != 0;
      EXPECT_EQ(font.At(8 + x, 16 + y), set ? white : 0) << x << ", " << y;
    }
  }
}

}  // namespace
