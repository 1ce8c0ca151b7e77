#pragma once
// The tile sheet of the arena: 16 x 16 cells in reading order, 16 to a row, 11 rows.
//
// Pixels of value 0 are see-through: the tiles are drawn over the stars and the worm's trail, so
// every tile keeps gaps through which they show. The cells that the arena uses are named in
// backdrop/arena_tiles.h.

#include <cstdint>

#include "backdrop/arena_tiles.h"
#include "indexed_image.h"

namespace tools {

inline constexpr std::uint32_t kTileSize = 16;
inline constexpr std::uint32_t kTileSheetColumns = 16;
inline constexpr std::uint32_t kTileSheetRows = 11;
inline constexpr std::uint32_t kTileSheetWidth = kTileSize * kTileSheetColumns;
inline constexpr std::uint32_t kTileSheetHeight = kTileSize * kTileSheetRows;

// Draws the whole sheet; every cell that the arena does not use stays 0.
IndexedImage MakeTileSheet();

}  // namespace tools
