/*
 * Owns one zeroed byte per cell; a refused allocation leaves a 0 x 0 map.
 */
#include "backdrop/tile_map.h"

#include <new>

TileMap::TileMap(DWORD width, DWORD height) : tiles(nullptr), width(width), height(height) {
  tiles = new (std::nothrow) BYTE[static_cast<std::size_t>(width) * height]();
  if (tiles == nullptr) {
    this->width = 0;
    this->height = 0;
  }
}

TileMap::~TileMap() { delete[] tiles; }
