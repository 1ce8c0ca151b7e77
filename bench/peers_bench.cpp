// The demo's hot paths side by side with SDL2 and with their memory floor, in one run and on
// identical data, so that one run gives every ratio:
// - BM_TileView: the tile view of a full 800 x 600 arena view (50 x 38 colour-keyed 16 x 16 cell
//   copies, the top and bottom rows cut to 12 pixels) out of the project's tile sheet: the
//   project's TileMapView::Draw; the same copies through SDL_BlitSurface with a colour key, plain
//   and run-length encoded; and the same copies opaque with memcpy, the floor.
// - BM_Frame: one whole frame of the scene at 800 x 600 with the arena in view (RenderFrame, 8
//   bits, presented on the headless display); and the floor, clearing the client area's rows of
//   the back buffer and copying them out.
// - BM_Convert: the present's conversion of an 800 x 600 8-bit frame into 32-bit pixels: the
//   project's ConvertRow8To32, SDL's INDEX8 -> ARGB8888 blit, and a plain 256-entry lookup loop.
// The set-up checks that the project and SDL produce the same bytes, so the pairs do the same work.

#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "allocation_counter.h"
#include "app/render_frame.h"
#include "app/scene.h"
#include "backdrop/tile_map.h"
#include "backdrop/tile_map_view.h"
#include "demo_scene.h"
#include "display/dx_window.h"
#include "display/sprite_sheet.h"
#include "platform/pixels/display_palette.h"
#include "platform/pixels/palette_conversion.h"
#include "worm/worm.h"

namespace {

constexpr std::uint32_t kClientWidth = 800;
constexpr std::uint32_t kClientHeight = 600;
constexpr std::int64_t kCell = 16;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "peers_bench: %s\n", what);
  std::abort();
}

// An SDL surface of the display's palette holding the rows given.
SDL_Surface* PalettisedSurface(int width, int height, const std::uint8_t* rows, std::uint32_t pitch) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 8, SDL_PIXELFORMAT_INDEX8);
  if (surface == nullptr) Fail(SDL_GetError());
  std::array<SDL_Color, 256> colours{};
  const std::array<platform::PaletteEntry, 256>& palette = platform::DisplayPalette();
  for (std::size_t index = 0; index < palette.size(); ++index)
    colours[index] = SDL_Color{palette[index].red, palette[index].green, palette[index].blue, 255};
  SDL_SetPaletteColors(surface->format->palette, colours.data(), 0, 256);
  if (rows != nullptr)
    for (int row = 0; row < height; ++row)
      std::memcpy(static_cast<std::uint8_t*>(surface->pixels) + std::size_t(row) * surface->pitch,
                  rows + std::size_t(row) * pitch, std::size_t(width));
  return surface;
}

// ---------------------------------------------------------------------------------------------
// The tile view.

// One cell copy of the view: the part of the tile's cell in the sheet, and where it lands.
struct Piece {
  SDL_Rect from;
  int x;
  int y;
};

struct TileViewData {
  TileViewData() : map(90, 90) {
    BuildDemoScene();
    // Every cell holds a tile, so each of the 50 x 38 cells in view costs one copy.
    for (DWORD r = 0; r < map.height; ++r)
      for (DWORD c = 0; c < map.width; ++c) map.SetTile(c, r, static_cast<BYTE>(1 + (c * 3 + r) % 171));
    sheet = new SpriteSheet(g_window, "tiles.bmp", 16, 16);
    if (!sheet->HasCells()) Fail("no tile sheet");
    view = new TileMapView(g_window);
    view->SetMap(&map, false);
    view->SetSheet(sheet, false);

    // The pieces that the view copies, worked out from the same view rectangle: cells cut at the
    // view's edges.
    const std::int64_t left = std::int64_t{kCameraX} - kClientWidth / 2;
    const std::int64_t top = std::int64_t{kCameraY} - kClientHeight / 2;
    for (std::int64_t row = top / kCell; row * kCell < top + kClientHeight; ++row)
      for (std::int64_t column = left / kCell; column * kCell < left + kClientWidth; ++column) {
        const std::int64_t x0 = std::max(column * kCell, left);
        const std::int64_t x1 = std::min(column * kCell + kCell, left + kClientWidth);
        const std::int64_t y0 = std::max(row * kCell, top);
        const std::int64_t y1 = std::min(row * kCell + kCell, top + kClientHeight);
        const RECT cell = sheet->CellRect(map.GetTile(static_cast<DWORD>(column), static_cast<DWORD>(row)));
        pieces.push_back(Piece{SDL_Rect{static_cast<int>(cell.left + x0 - column * kCell),
                                        static_cast<int>(cell.top + y0 - row * kCell),
                                        static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)},
                               static_cast<int>(x0 - left), static_cast<int>(y0 - top)});
      }
    if (pieces.size() != 50 * 38) Fail("the view is not 50 x 38 cells");

    IDirectDrawSurface* source = sheet->image->surface;
    sdlSheet = PalettisedSurface(static_cast<int>(source->Width()), static_cast<int>(source->Height()),
                                 source->Pixels(), source->Pitch());
    SDL_SetColorKey(sdlSheet, SDL_TRUE, 0);
    sdlRleSheet = PalettisedSurface(static_cast<int>(source->Width()), static_cast<int>(source->Height()),
                                    source->Pixels(), source->Pitch());
    SDL_SetColorKey(sdlRleSheet, SDL_TRUE, 0);
    SDL_SetSurfaceRLE(sdlRleSheet, 1);
    sdlBack = PalettisedSurface(kBackbufferWidth, kBackbufferHeight, nullptr, 0);
    floorSheet.assign(source->Pixels(), source->Pixels() + std::size_t{source->Pitch()} * source->Height());
    floorPitch = source->Pitch();
    floorBack.assign(std::size_t{kBackbufferWidth} * kBackbufferHeight, 0);

    // The project's copies and SDL's, from the same background, give the same picture.
    IDirectDrawSurface* back = g_window->backbuffer;
    std::memset(back->Pixels(), 3, std::size_t{back->Pitch()} * back->Height());
    SDL_FillRect(sdlBack, nullptr, 3);
    SetCamera();
    view->Draw();
    for (SDL_Surface* from : {sdlSheet, sdlRleSheet}) {
      DrawThroughSdl(from);
      for (std::uint32_t row = 0; row < kBackbufferHeight; ++row)
        if (std::memcmp(back->Pixels() + std::size_t{row} * back->Pitch(),
                        static_cast<const std::uint8_t*>(sdlBack->pixels) + std::size_t{row} * sdlBack->pitch,
                        kBackbufferWidth) != 0)
          Fail("the tile view and SDL's copies differ");
    }
  }

  void SetCamera() const {
    g_window->cameraX = kCameraX;
    g_window->cameraY = kCameraY;
  }

  void DrawThroughSdl(SDL_Surface* from) {
    for (const Piece& piece : pieces) {
      SDL_Rect source = piece.from;
      SDL_Rect to{piece.x, piece.y, 0, 0};
      SDL_BlitSurface(from, &source, sdlBack, &to);
    }
  }

  // The camera in the middle of the 1440 x 1440 arena.
  static constexpr DWORD kCameraX = 720;
  static constexpr DWORD kCameraY = 720;

  TileMap map;
  SpriteSheet* sheet = nullptr;  // kept for the whole run, as the scene keeps its own
  TileMapView* view = nullptr;
  std::vector<Piece> pieces;
  SDL_Surface* sdlSheet = nullptr;
  SDL_Surface* sdlRleSheet = nullptr;
  SDL_Surface* sdlBack = nullptr;
  std::vector<std::uint8_t> floorSheet;
  std::uint32_t floorPitch = 0;
  std::vector<std::uint8_t> floorBack;
};

TileViewData& TheTileView() {
  static TileViewData* data = new TileViewData;
  return *data;
}

void BM_TileViewProject(benchmark::State& state) {
  TileViewData& data = TheTileView();
  data.SetCamera();
  const std::uint64_t before = AllocationCount();
  for (auto _ : state) data.view->Draw();
  ReportAllocations(state, before, "allocs_per_frame");
}

template <bool kRunLengthEncoded>
void BM_TileViewSdl(benchmark::State& state) {
  TileViewData& data = TheTileView();
  SDL_Surface* from = kRunLengthEncoded ? data.sdlRleSheet : data.sdlSheet;
  for (auto _ : state) data.DrawThroughSdl(from);
}

// Each row of a piece as one memcpy, of a constant 16 bytes for a whole cell's width (every piece
// of this view), so that the compiler makes it two plain loads and stores.
void CopyPieceRows(std::uint8_t* to, std::size_t toPitch, const std::uint8_t* from, std::size_t fromPitch,
                   int width, int rows) {
  if (width == kCell) {
    for (int row = 0; row < rows; ++row) std::memcpy(to + row * toPitch, from + row * fromPitch, kCell);
  } else {
    for (int row = 0; row < rows; ++row)
      std::memcpy(to + row * toPitch, from + row * fromPitch, static_cast<std::size_t>(width));
  }
}

void BM_TileViewFloor(benchmark::State& state) {
  TileViewData& data = TheTileView();
  for (auto _ : state) {
    for (const Piece& piece : data.pieces)
      CopyPieceRows(data.floorBack.data() + std::size_t(piece.y) * kBackbufferWidth + piece.x,
                    kBackbufferWidth,
                    data.floorSheet.data() + std::size_t(piece.from.y) * data.floorPitch + piece.from.x,
                    data.floorPitch, piece.from.w, piece.from.h);
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_TileViewProject)->Name("BM_TileView/project");
BENCHMARK(BM_TileViewSdl<false>)->Name("BM_TileView/sdl");
BENCHMARK(BM_TileViewSdl<true>)->Name("BM_TileView/sdl_rle");
BENCHMARK(BM_TileViewFloor)->Name("BM_TileView/floor");

// ---------------------------------------------------------------------------------------------
// A whole frame.

// The worm circles at one pixel per frame and the largest turn rate, a circle of radius 50 about
// the camera position of the README's screenshot: every frame shows a view like that picture,
// with the inner square's corner, its title, a diagonal and the picture near its middle.
void CircleTheWorm() {
  g_worm->x = 422.0;
  g_worm->y = 513.0;
  g_worm->speed = 1.0;
  g_worm->heading = 0.0;
  g_worm->turnRate = g_limits->maxTurnRate;
  g_worm->Steer(0.0, 0.0);
  // The whole trail on the circle.
  for (int frame = 0; frame < 2 * g_worm->trailLength; ++frame) RenderFrame();
}

void BM_Frame(benchmark::State& state) {
  BuildDemoScene();
  CircleTheWorm();
  const std::uint64_t before = AllocationCount();
  for (auto _ : state) RenderFrame();
  ReportAllocations(state, before, "allocs_per_frame");
}

void BM_FrameFloor(benchmark::State& state) {
  std::vector<std::uint8_t> back(std::size_t{kBackbufferWidth} * kBackbufferHeight, 1);
  std::vector<std::uint8_t> screen(std::size_t{kClientWidth} * kClientHeight);
  for (auto _ : state) {
    for (std::uint32_t row = 0; row < kClientHeight; ++row)
      std::memset(back.data() + std::size_t{row} * kBackbufferWidth, 0, kClientWidth);
    benchmark::ClobberMemory();
    for (std::uint32_t row = 0; row < kClientHeight; ++row)
      std::memcpy(screen.data() + std::size_t{row} * kClientWidth,
                  back.data() + std::size_t{row} * kBackbufferWidth, kClientWidth);
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_Frame)->Name("BM_Frame/800x600");
BENCHMARK(BM_FrameFloor)->Name("BM_Frame/floor");

// ---------------------------------------------------------------------------------------------
// The present's conversion.

struct ConvertData {
  ConvertData() {
    // A frame of the scene as the screen shows it.
    BuildDemoScene();
    CircleTheWorm();
    IDirectDrawSurface* screen = g_window->screen;
    frame.assign(screen->Pixels(), screen->Pixels() + std::size_t{screen->Pitch()} * kClientHeight);
    pitch = screen->Pitch();
    index8 = PalettisedSurface(kClientWidth, kClientHeight, frame.data(), pitch);
    argb = SDL_CreateRGBSurfaceWithFormat(0, kClientWidth, kClientHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    if (argb == nullptr) Fail(SDL_GetError());
    // The window's value for each palette entry, as SDL maps it.
    const SDL_Palette* palette = index8->format->palette;
    for (int index = 0; index < 256; ++index) {
      const SDL_Color& colour = palette->colors[index];
      lookup[static_cast<std::size_t>(index)] =
          SDL_MapRGBA(argb->format, colour.r, colour.g, colour.b, colour.a);
    }
    pixels.assign(std::size_t{kClientWidth} * kClientHeight, 0);

    // The project's conversion and SDL's give the same pixels.
    Convert();
    SDL_BlitSurface(index8, nullptr, argb, nullptr);
    for (std::uint32_t row = 0; row < kClientHeight; ++row)
      if (std::memcmp(pixels.data() + std::size_t{row} * kClientWidth,
                      static_cast<const std::uint8_t*>(argb->pixels) + std::size_t{row} * argb->pitch,
                      kClientWidth * 4) != 0)
        Fail("the conversion and SDL's blit differ");
  }

  void Convert() {
    for (std::uint32_t row = 0; row < kClientHeight; ++row)
      platform::ConvertRow8To32(frame.data() + std::size_t{row} * pitch,
                                pixels.data() + std::size_t{row} * kClientWidth, kClientWidth, lookup.data());
  }

  std::vector<std::uint8_t> frame;
  std::uint32_t pitch = 0;
  std::array<std::uint32_t, 256> lookup{};
  std::vector<std::uint32_t> pixels;
  SDL_Surface* index8 = nullptr;
  SDL_Surface* argb = nullptr;
};

ConvertData& TheConversion() {
  static ConvertData* data = new ConvertData;
  return *data;
}

void BM_ConvertProject(benchmark::State& state) {
  ConvertData& data = TheConversion();
  const std::uint64_t before = AllocationCount();
  for (auto _ : state) {
    data.Convert();
    benchmark::ClobberMemory();
  }
  ReportAllocations(state, before, "allocs_per_frame");
}

void BM_ConvertSdl(benchmark::State& state) {
  ConvertData& data = TheConversion();
  for (auto _ : state) SDL_BlitSurface(data.index8, nullptr, data.argb, nullptr);
}

void BM_ConvertFloor(benchmark::State& state) {
  ConvertData& data = TheConversion();
  for (auto _ : state) {
    for (std::uint32_t row = 0; row < kClientHeight; ++row) {
      const std::uint8_t* from = data.frame.data() + std::size_t{row} * data.pitch;
      std::uint32_t* to = data.pixels.data() + std::size_t{row} * kClientWidth;
      for (std::uint32_t column = 0; column < kClientWidth; ++column) to[column] = data.lookup[from[column]];
    }
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_ConvertProject)->Name("BM_Convert/project");
BENCHMARK(BM_ConvertSdl)->Name("BM_Convert/sdl");
BENCHMARK(BM_ConvertFloor)->Name("BM_Convert/floor");

}  // namespace

BENCHMARK_MAIN();
