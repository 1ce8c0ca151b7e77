// Speed and memory of the backdrop layers drawn every frame: the tile view over a full 800 x 600
// view of the arena, both star layers, and the console with 15 lines. Runs on the headless
// display; the bitmaps are written by the benchmark into a temporary directory.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>

#include "allocation_counter.h"
#include "backdrop/star_field.h"
#include "backdrop/text_console.h"
#include "backdrop/tile_map.h"
#include "backdrop/tile_map_view.h"
#include "display/bitmap_font.h"
#include "display/dx_window.h"
#include "display/sprite_sheet.h"
#include "headless_display.h"
#include "test_bitmaps.h"

// The display window's procedure: the client size and position, as the application keeps them.
LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return test_common::KeepClientGeometry(window, message, wParam, lParam);
}

namespace {

// One headless display of 800 x 600 with the back buffer, in a temporary working directory with
// a tile sheet of 16 x 11 cells and a font of 16 x 6 cells. Made once for the whole run.
struct Display {
  Display() : display({.width = 800, .height = 600}) {
    const bool written =
        !display.Directory().empty() &&
        test_common::WriteBmp24("tiles.bmp", 256, 176,
                                [](std::uint32_t x, std::uint32_t y) {
                                  return (x + y) % 5 == 0 ? 0u : 0x102030u * (1 + (x * 7 + y) % 7);
                                }) &&
        test_common::WriteBmp24("font.bmp", 128, 48, [](std::uint32_t x, std::uint32_t y) {
          return (x ^ y) & 1 ? 0xFFFFFFu : 0u;
        });
    if (!written) std::abort();
    g_window->Initialize();
    if (g_window->backbuffer == nullptr || g_window->width != 800 || g_window->height != 600) std::abort();
  }

  // The camera in the middle of the 1440 x 1440 arena.
  void CentreCamera() const {
    g_window->cameraX = 720;
    g_window->cameraY = 720;
  }

  test_common::HeadlessDisplay display;
};

Display& TheDisplay() {
  static Display display;
  return display;
}

// Every cell of the 90 x 90 arena holds a tile, so each of the about 51 x 39 cells in view costs
// one colour-keyed copy: the most a frame of the tile layer can cost.
void BM_TileMapViewDraw(benchmark::State& state) {
  Display& display = TheDisplay();
  display.CentreCamera();
  TileMap map(90, 90);
  for (DWORD r = 0; r < 90; ++r)
    for (DWORD c = 0; c < 90; ++c) map.SetTile(c, r, static_cast<BYTE>(1 + (c * 3 + r) % 171));
  SpriteSheet sheet(g_window, "tiles.bmp", 16, 16);
  TileMapView view(g_window);
  view.SetMap(&map, false);
  view.SetSheet(&sheet, false);

  const std::uint64_t before = AllocationCount();
  for (auto _ : state) view.Draw();
  ReportAllocations(state, before, "allocs_per_frame");
}
BENCHMARK(BM_TileMapViewDraw);

void BM_StarFieldDrawLayer(benchmark::State& state) {
  Display& display = TheDisplay();
  display.CentreCamera();
  StarField stars(g_window, "font.bmp");
  const DWORD shift = static_cast<DWORD>(state.range(0));

  const std::uint64_t before = AllocationCount();
  for (auto _ : state) stars.DrawLayer(shift, 7);
  ReportAllocations(state, before, "allocs_per_frame");
}
BENCHMARK(BM_StarFieldDrawLayer)->Arg(1)->Arg(2);

void BM_TextConsoleDraw(benchmark::State& state) {
  TheDisplay();
  BitmapFont font(g_window, "font.bmp");
  TextConsole console(g_window, 0, 360, 480, 120);
  console.SetFont(&font);
  for (int n = 0; n < 15; ++n) console.AddLine("The quick brown fox jumps over the lazy worm, line by line.");

  const std::uint64_t before = AllocationCount();
  for (auto _ : state) console.Draw();
  ReportAllocations(state, before, "allocs_per_frame");
}
BENCHMARK(BM_TextConsoleDraw);

}  // namespace

BENCHMARK_MAIN();
