#pragma once
// The cells of the tile sheet that the arena is laid out with: the scene places them, the asset
// maker draws them, and the tests check both against these numbers.

#include <cstdint>

inline constexpr std::uint8_t kWallTile = 170;      // the outer ring
inline constexpr std::uint8_t kOutlineTile = 169;   // the inner square's outline
inline constexpr std::uint8_t kDiagonalTile = 171;  // the square's two diagonals
// The title banner on the square's top edge, left to right.
inline constexpr std::uint8_t kBannerTiles[5] = {2, 19, 20, 8, 3};
// The 2 x 4 block of the small picture: kPictureFirstTile + kPictureColumns * row + column.
inline constexpr std::uint8_t kPictureFirstTile = 86;
inline constexpr std::uint32_t kPictureColumns = 2;
inline constexpr std::uint32_t kPictureRows = 4;
