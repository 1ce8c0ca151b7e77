#pragma once
// Draws the part of a tile map that the camera sees into the window's back buffer, one colour-keyed
// copy per visible non-empty cell, cut exactly at the edges of the view and of the map. Tiles are
// laid out on a 16-pixel pitch.

#include "backdrop/tile_map.h"
#include "display/dx_window.h"
#include "display/sprite_sheet.h"
#include "support/log_file.h"

struct TileMapView {
  explicit TileMapView(DXWindow* window);
  ~TileMapView();
  TileMapView(const TileMapView&) = delete;
  TileMapView& operator=(const TileMapView&) = delete;

  // Store the map or the sheet. The first time the view holds both, the map's pixel size is fixed
  // from the sheet's cell size; later calls leave it as it is. With redraw set, draws at once.
  void SetMap(TileMap* newMap, bool redraw);
  void SetSheet(SpriteSheet* newSheet, bool redraw);

  // Copies the visible tiles onto the back buffer, which must not be locked. The view is the
  // window's width x height pixels around the camera.
  void Draw();

  SpriteSheet* sheet;  // not owned; null until SetSheet
  TileMap* map;        // not owned; null until SetMap
  LogFile* log;        // owned; opened on "debug.log" for appending, never written
  DXWindow* window;
  DWORD pixelWidth;   // the map's width in pixels; 0 until both the map and the sheet are known
  DWORD pixelHeight;  // the map's height in pixels

 private:
  void FixPixelSize();
};
