#pragma once
// The arena's grid of tiles: one byte per cell, the tile number, 0 meaning an empty cell.

#include <cstddef>

#include "platform/win32/win32_types.h"

struct TileMap {
  // A map of width x height cells, every one empty. When the memory cannot be had the map has no
  // cells (0 x 0).
  TileMap(DWORD width, DWORD height);
  ~TileMap();
  TileMap(const TileMap&) = delete;
  TileMap& operator=(const TileMap&) = delete;

  // Cell (x, y), row by row. Unchecked: callers keep x below width and y below height.
  BYTE GetTile(DWORD x, DWORD y) const { return tiles[static_cast<std::size_t>(y) * width + x]; }
  void SetTile(DWORD x, DWORD y, BYTE tile) { tiles[static_cast<std::size_t>(y) * width + x] = tile; }

  BYTE* tiles;   // owned; width x height tile numbers, row by row
  DWORD width;   // tile columns
  DWORD height;  // tile rows
};
