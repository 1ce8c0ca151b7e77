#include "app/scene.h"

#include <iterator>

#include "app/frame_timer.h"
#include "app/main_loop.h"
#include "backdrop/arena_tiles.h"
#include "backdrop/star_field.h"
#include "backdrop/text_console.h"
#include "backdrop/tile_map.h"
#include "backdrop/tile_map_view.h"
#include "display/bitmap_font.h"
#include "display/dx_window.h"
#include "display/sprite_sheet.h"
#include "worm/motion_limits.h"
#include "worm/steering_input.h"
#include "worm/worm.h"
#include "worm/worm_set.h"

MotionLimits* g_limits = nullptr;
WormSet* g_wormSet = nullptr;
TileMapView* g_tileView = nullptr;
TextConsole* g_console = nullptr;
BitmapFont* g_font = nullptr;
StarField* g_starField = nullptr;

OwningList<void> ObjectList;

namespace {

constexpr DWORD kArenaSize = 90;  // cells across and down

}  // namespace

void LayOutArena(TileMap* map) {
  // The inner square from (30, 30) to (60, 60) with its two diagonals; the outline is written
  // after the diagonals of the same row, so it wins where they meet it.
  for (DWORD o = 30; o <= 60; ++o) {
    map->SetTile(o, o, kDiagonalTile);
    map->SetTile(kArenaSize - o, o, kDiagonalTile);
    map->SetTile(60, o, kOutlineTile);
    map->SetTile(o, 60, kOutlineTile);
    map->SetTile(30, o, kOutlineTile);
    map->SetTile(o, 30, kOutlineTile);
  }

  // The outer wall.
  for (DWORD n = 0; n < kArenaSize; ++n) {
    map->SetTile(kArenaSize - 1, n, kWallTile);
    map->SetTile(n, kArenaSize - 1, kWallTile);
    map->SetTile(0, n, kWallTile);
    map->SetTile(n, 0, kWallTile);
  }

  // The title on the square's top edge.
  for (DWORD i = 0; i < std::size(kBannerTiles); ++i) map->SetTile(30 + i, 30, kBannerTiles[i]);

  // The picture: a block two wide and four high, its cells in reading order.
  for (DWORD row = 0; row < kPictureRows; ++row) {
    for (DWORD column = 0; column < kPictureColumns; ++column) {
      map->SetTile(40 + column, 40 + row,
                   static_cast<BYTE>(kPictureFirstTile + kPictureColumns * row + column));
    }
  }
}

MSG* BuildScene() {
  MSG* message = new MSG{};

  g_timer = new FrameTimer();

  g_limits = new MotionLimits{0.02, 10.0, 1.0};

  g_wormSet = new WormSet(g_window, g_limits);

  g_wormSet->worms.PushBack(new Worm(g_wormSet->window, g_wormSet->limits, 100));
  g_worm = g_wormSet->worms.tail->data;

  TileMap* map = new TileMap(kArenaSize, kArenaSize);

  g_tileView = new TileMapView(g_window);
  g_tileView->SetMap(map, 0);

  SpriteSheet* tiles = new SpriteSheet(g_window, "tiles.bmp", 16, 16);
  g_tileView->SetSheet(tiles, 0);

  LayOutArena(map);

  g_console = new TextConsole(g_window, 0, 360, 480, 120);

  g_font = new BitmapFont(g_window, "font.bmp");
  g_console->SetFont(g_font);

  g_console->AddLine("Welcome to the Plinth/DX demo");

  g_starField = new StarField(g_window, "font.bmp");

  ObjectList.PushBack(g_timer);
  ObjectList.PushBack(g_tileView);
  ObjectList.PushBack(g_font);
  ObjectList.PushBack(g_console);
  ObjectList.PushBack(g_starField);
  ObjectList.PushBack(g_wormSet);
  ObjectList.PushBack(g_limits);
  ObjectList.PushBack(message);
  ObjectList.PushBack(g_window);

  return message;
}

void ReleaseDemo() {
  // The list would release its blocks as plain memory, without the destructors that close the log
  // files and let the surfaces go: the objects are released here by their types, and the list is
  // left to release only the loop's message record, which has nothing to let go of.
  const void* const typed[] = {g_timer,     g_tileView, g_font,   g_console,
                               g_starField, g_wormSet,  g_limits, g_window};
  for (ListNode<void>* node = ObjectList.head; node != nullptr; node = node->next) {
    for (const void* object : typed)
      if (node->data == object) node->data = nullptr;
  }
  while (ObjectList.head != nullptr) ObjectList.Remove(ObjectList.head);

  // The view holds the map and the tiles' sheet without owning them.
  if (g_tileView != nullptr) {
    delete g_tileView->map;
    delete g_tileView->sheet;
  }
  delete g_tileView;
  delete g_font;
  delete g_console;
  delete g_starField;
  delete g_wormSet;  // and its worms, g_worm among them
  delete g_limits;
  delete g_timer;
  if (g_window != nullptr) {
    for (IDirectDrawSurface* surface : {g_window->backbuffer, g_window->screen})
      if (surface != nullptr) surface->Release();
    if (g_window->directDraw != nullptr) g_window->directDraw->Release();
    if (g_window->factory != nullptr) g_window->factory->Release();
    delete g_window;
  }

  g_limits = nullptr;
  g_wormSet = nullptr;
  g_tileView = nullptr;
  g_console = nullptr;
  g_font = nullptr;
  g_starField = nullptr;
  g_worm = nullptr;
  g_window = nullptr;
  g_timer = nullptr;
  g_quit = false;
  g_frameTime = 0.0f;
  g_averageFrameTime = 0.0f;
  g_speedChange = 0.0;
  g_turnChange = 0.0;
}
