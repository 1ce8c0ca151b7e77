#include "backdrop/tile_map_view.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr std::int64_t kTilePitch = 16;  // arena pixels per tile column and row

}  // namespace

TileMapView::TileMapView(DXWindow* window)
    : sheet(nullptr),
      map(nullptr),
      log(new LogFile("debug.log", true)),
      window(window),
      pixelWidth(0),
      pixelHeight(0) {}

TileMapView::~TileMapView() { delete log; }

void TileMapView::FixPixelSize() {
  if (pixelWidth != 0 || sheet == nullptr || map == nullptr) return;
  pixelWidth = sheet->cellWidth * map->width;
  pixelHeight = sheet->cellHeight * map->height;
}

void TileMapView::SetMap(TileMap* newMap, bool redraw) {
  map = newMap;
  FixPixelSize();
  if (redraw) Draw();
}

void TileMapView::SetSheet(SpriteSheet* newSheet, bool redraw) {
  sheet = newSheet;
  FixPixelSize();
  if (redraw) Draw();
}

void TileMapView::Draw() {
  if (window == nullptr || window->backbuffer == nullptr || map == nullptr || sheet == nullptr ||
      !sheet->HasCells())
    return;

  // The view rectangle in arena pixels, in a signed type wide enough that nothing wraps: its left
  // edge is negative exactly when the camera lies less than half a view from the map's left edge.
  const std::int64_t left = static_cast<std::int64_t>(window->cameraX) - window->halfWidth;
  const std::int64_t top = static_cast<std::int64_t>(window->cameraY) - window->halfHeight;

  // The visible part: the overlap of the view with the map. The map's pixel size was fixed when
  // the view first held a map and a sheet; the current map's own extent bounds it as well, so that
  // no cell outside the map is ever read, whatever map or sheet came later.
  const std::int64_t mapRight = std::min<std::int64_t>(pixelWidth, kTilePitch * map->width);
  const std::int64_t mapBottom = std::min<std::int64_t>(pixelHeight, kTilePitch * map->height);
  const std::int64_t x0 = std::max<std::int64_t>(left, 0);
  const std::int64_t x1 = std::min<std::int64_t>(left + window->width, mapRight);
  const std::int64_t y0 = std::max<std::int64_t>(top, 0);
  const std::int64_t y1 = std::min<std::int64_t>(top + window->height, mapBottom);
  if (x0 >= x1 || y0 >= y1) return;

  IDirectDrawSurface* source = sheet->image->surface;
  IDirectDrawSurface* target = window->backbuffer;
  const std::int64_t firstColumn = x0 / kTilePitch;
  const std::int64_t lastColumn = (x1 - 1) / kTilePitch;
  const std::int64_t firstRow = y0 / kTilePitch;
  const std::int64_t lastRow = (y1 - 1) / kTilePitch;

  // Where each tile's cell lies in the sheet, worked out the first time the tile shows in this
  // frame: numbering cells divides by the sheet's column count, which a frame of many cells of few
  // kinds need not do for every one of them.
  RECT cells[256];
  bool known[256] = {};

  for (std::int64_t row = firstRow; row <= lastRow; ++row) {
    // What a row of cells shares: the rows of each cell that show (all but at the top and bottom
    // edges of the visible part), where they land, and the row's tiles.
    const std::int64_t cellTop = row * kTilePitch;
    const std::int64_t pieceTop = std::max(cellTop, y0);
    const std::int64_t pieceBottom = std::min(cellTop + kTilePitch, y1);
    const LONG skippedRows = static_cast<LONG>(pieceTop - cellTop);
    const LONG pieceRows = static_cast<LONG>(pieceBottom - pieceTop);
    const DWORD toY = static_cast<DWORD>(pieceTop - top);
    const BYTE* tiles = &map->tiles[static_cast<std::size_t>(row) * map->width];
    for (std::int64_t column = firstColumn; column <= lastColumn; ++column) {
      const BYTE tile = tiles[column];
      if (tile == 0) continue;
      if (!known[tile]) {
        cells[tile] = sheet->CellRect(tile);
        known[tile] = true;
      }

      // The part of the cell's square inside the visible part, cut out of the tile's cell.
      const std::int64_t cellLeft = column * kTilePitch;
      const std::int64_t pieceLeft = std::max(cellLeft, x0);
      const std::int64_t pieceRight = std::min(cellLeft + kTilePitch, x1);
      const RECT& cell = cells[tile];
      RECT piece;
      piece.left = cell.left + static_cast<LONG>(pieceLeft - cellLeft);
      piece.top = cell.top + skippedRows;
      piece.right = piece.left + static_cast<LONG>(pieceRight - pieceLeft);
      piece.bottom = piece.top + pieceRows;

      // A piece that would leave the back buffer (a view larger than it) is refused by the copy.
      target->BltFast(static_cast<DWORD>(pieceLeft - left), toY, source, &piece, DDBLTFAST_SRCCOLORKEY);
    }
  }
}
