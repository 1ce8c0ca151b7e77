#pragma once
// The tile sheet of the arena: 16 x 16 cells in reading order, 16 to a row, 11 rows.
//
// Pixels of value 0 are see-through: the tiles are drawn over the stars and the worm's trail, so
// every tile keeps gaps through which they show.

#include <cstdint>

#include "indexed_image.h"

namespace tools {

inline constexpr std::uint32_t kTileSize = 16;
inline constexpr std::uint32_t kTileSheetColumns = 16;
inline constexpr std::uint32_t kTileSheetRows = 11;
inline constexpr std::uint32_t kTileSheetWidth = kTileSize * kTileSheetColumns;
inline constexpr std::uint32_t kTileSheetHeight = kTileSize * kTileSheetRows;

// The cells that the arena uses.
inline constexpr std::uint8_t kWallTile = 170;      // the outer ring
inline constexpr std::uint8_t kRailTile = 169;      // the inner square's outline
inline constexpr std::uint8_t kDiagonalTile = 171;  // the square's two diagonals
// The banner on the square's top edge, left to right.
inline constexpr std::uint8_t kBannerTiles[5] = {2, 19, 20, 8, 3};
// The 2 x 4 block of the landmark picture: kPictureFirstTile + 2 * row + column.
inline constexpr std::uint8_t kPictureFirstTile = 86;
inline constexpr std::uint32_t kPictureColumns = 2;
inline constexpr std::uint32_t kPictureRows = 4;

// Draws the whole sheet; every cell that the arena does not use stays 0.
IndexedImage MakeTileSheet();

}  // namespace tools
