// The real window's present, with SDL's "dummy" video driver (a window whose pixels stay in
// memory), so that only the conversion and the copies are measured, in one run:
// - BM_Present/<pair>/<way>: showing the second frame of a pair after the first, 800 x 600 at
//   scale 1. The pairs: open_space, frames 500 and 501 of the capture tool's default run; arena,
//   frames 332 and 333 of docs/screenshot.input at 3.25 ms a frame (the README's picture); and
//   every_piece, the arena frame and the same with every byte changed, the worst case. The ways:
//   changes, the present of a frame whose changes are not known, converting only the pieces that
//   differ from the kept frame; described, the present as the demo makes it, of a frame that says
//   which pieces differ from the one before (the stand-in's copy onto the screen found them), so
//   that nothing is compared; whole, the same present after an expose, which converts the whole
//   frame; sdl_blit, SDL's own blit of the 8-bit frame into the window's 32-bit picture and the
//   window's update.
// - BM_PresentScaled/<scale>/<way>: a 1600 x 1200 picture at each scale into a window of scale
//   times that size, every piece changed, as changes and whole.
// Each iteration shows one frame of the pair, the two in turn: both ways round, the same pieces
// differ.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "captured_frame.h"
#include "platform/backends/sdl/sdl_backend.h"
#include "platform/pixels/display_palette.h"

namespace {

constexpr const char* kTitle = "present bench";

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "sdl_present_bench: %s\n", what);
  std::abort();
}

SDL_Window* FindWindow() {
  for (Uint32 id = 1; id < 1000; ++id) {
    SDL_Window* window = SDL_GetWindowFromID(id);
    if (window != nullptr && std::strcmp(SDL_GetWindowTitle(window), kTitle) == 0) return window;
  }
  Fail("no window");
}

// Two frames of 8 bits, shown in turn.
struct FramePair {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> first;
  std::vector<std::uint8_t> second;
};

FramePair Captured(double frameMs, const std::string& script, std::uint64_t frame) {
  const CapturedFrame before = CaptureFrame(800, 600, frameMs, script, frame);
  const CapturedFrame after = CaptureFrame(800, 600, frameMs, script, frame + 1);
  return FramePair{before.width, before.height, before.pixels, after.pixels};
}

const FramePair& OpenSpace() {
  static const FramePair* pair = new FramePair(Captured(0.0, "", 500));
  return *pair;
}

const FramePair& Arena() {
  static const FramePair* pair = new FramePair(Captured(3.25, QUORVANE_DOCS_DIR "/screenshot.input", 332));
  return *pair;
}

// A frame and the same with every byte one higher: every piece differs.
FramePair EveryPieceOf(std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t> pixels) {
  FramePair pair{width, height, pixels, pixels};
  for (std::uint8_t& pixel : pair.second) ++pixel;
  return pair;
}

const FramePair& EveryPiece() {
  static const FramePair* pair = new FramePair(EveryPieceOf(Arena().width, Arena().height, Arena().second));
  return *pair;
}

const FramePair& LargePicture() {
  static const FramePair* pair = [] {
    std::vector<std::uint8_t> pixels(std::size_t{1600} * 1200);
    for (std::size_t index = 0; index < pixels.size(); ++index)
      pixels[index] = static_cast<std::uint8_t>(index * 7);
    return new FramePair(EveryPieceOf(1600, 1200, pixels));
  }();
  return *pair;
}

enum class Way { kChanges, kDescribed, kWhole, kSdlBlit };

// The pieces in which the pair's two frames differ, as the stand-in marks them.
struct PairMarks {
  std::vector<std::uint64_t> words;
  std::uint32_t wordsPerRow = 0;
};

PairMarks MarksOf(const FramePair& pair) {
  const std::uint32_t pieces = (pair.width + platform::kChangedPieceBytes - 1) / platform::kChangedPieceBytes;
  PairMarks marks;
  marks.wordsPerRow = (pieces + 63) / 64;
  marks.words.assign(std::size_t{marks.wordsPerRow} * pair.height, 0);
  for (std::uint32_t row = 0; row < pair.height; ++row)
    for (std::uint32_t piece = 0; piece < pieces; ++piece) {
      const std::size_t offset = std::size_t{row} * pair.width + piece * platform::kChangedPieceBytes;
      if (std::memcmp(
              pair.first.data() + offset, pair.second.data() + offset,
              std::min(platform::kChangedPieceBytes, pair.width - piece * platform::kChangedPieceBytes)) != 0)
        marks.words[std::size_t{row} * marks.wordsPerRow + piece / 64] |= std::uint64_t{1} << (piece % 64);
    }
  return marks;
}

// An expose, as the window system sends one when the window's picture was lost: the next present
// converts the whole frame.
void Expose(SDL_Window* window) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.windowID = SDL_GetWindowID(window);
  event.window.event = SDL_WINDOWEVENT_EXPOSED;
  SDL_PushEvent(&event);
  SDL_FlushEvent(SDL_WINDOWEVENT);
}

void RunPresents(benchmark::State& state, const FramePair& pair, std::uint32_t scale, Way way) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  platform::SdlBackend backend({8, scale, pair.width * scale, pair.height * scale});
  platform::ClientArea area;
  if (!backend.OpenWindow(kTitle, pair.width, pair.height, &area)) {
    state.SkipWithError(backend.WindowFailure().c_str());
    return;
  }
  SDL_Window* window = FindWindow();
  const platform::Frame frames[2] = {{pair.first.data(), pair.width, pair.width, pair.height, 8},
                                     {pair.second.data(), pair.width, pair.width, pair.height, 8}};
  // The window's picture, the palette's values and the kept frame are made once.
  backend.Present(frames[0]);
  if (way == Way::kSdlBlit) {
    SDL_Surface* surfaces[2];
    for (int index = 0; index < 2; ++index) {
      surfaces[index] = SDL_CreateRGBSurfaceWithFormatFrom(
          const_cast<std::uint8_t*>(frames[index].pixels), static_cast<int>(pair.width),
          static_cast<int>(pair.height), 8, static_cast<int>(pair.width), SDL_PIXELFORMAT_INDEX8);
      if (surfaces[index] == nullptr) Fail(SDL_GetError());
      std::array<SDL_Color, 256> colours{};
      const std::array<platform::PaletteEntry, 256>& palette = platform::DisplayPalette();
      for (std::size_t entry = 0; entry < palette.size(); ++entry)
        colours[entry] = SDL_Color{palette[entry].red, palette[entry].green, palette[entry].blue, 255};
      SDL_SetPaletteColors(surfaces[index]->format->palette, colours.data(), 0, 256);
    }
    SDL_Surface* target = SDL_GetWindowSurface(window);
    std::size_t shown = 0;
    for (auto _ : state) {
      shown ^= 1;
      SDL_BlitSurface(surfaces[shown], nullptr, target, nullptr);
      SDL_UpdateWindowSurface(window);
    }
    for (SDL_Surface* surface : surfaces) SDL_FreeSurface(surface);
    return;
  }
  const PairMarks marks = way == Way::kDescribed ? MarksOf(pair) : PairMarks{};
  platform::FrameChanges changes{0, marks.words.data(), marks.wordsPerRow};
  std::size_t shown = 0;
  std::uint64_t number = 0;
  const std::uint64_t before = AllocationCount();
  for (auto _ : state) {
    shown ^= 1;
    if (way == Way::kWhole) Expose(window);
    platform::Frame frame = frames[shown];
    if (way == Way::kDescribed) {
      changes.since = number;
      frame.number = ++number;
      frame.changes = &changes;
    }
    backend.Present(frame);
  }
  ReportAllocations(state, before, "allocs_per_present");
}

// The share of the pair's 16-byte pieces that differ.
double ChangedPieces(const FramePair& pair) {
  std::size_t pieces = 0;
  std::size_t changed = 0;
  for (std::uint32_t row = 0; row < pair.height; ++row)
    for (std::uint32_t at = 0; at < pair.width; at += 16) {
      const std::size_t offset = std::size_t{row} * pair.width + at;
      ++pieces;
      if (std::memcmp(pair.first.data() + offset, pair.second.data() + offset,
                      std::min(16u, pair.width - at)) != 0)
        ++changed;
    }
  return static_cast<double>(changed) / static_cast<double>(pieces);
}

void BM_Present(benchmark::State& state, const FramePair& (*pair)(), Way way) {
  RunPresents(state, pair(), 1, way);
  state.counters["changed_pieces"] = ChangedPieces(pair());
}

void BM_PresentScaled(benchmark::State& state, Way way) {
  RunPresents(state, LargePicture(), static_cast<std::uint32_t>(state.range(0)), way);
  state.counters["window_pixels"] = 1600.0 * 1200.0 * static_cast<double>(state.range(0) * state.range(0));
}

// The registrations stay as written, so that the names keep their slashes.
// clang-format off
BENCHMARK_CAPTURE(BM_Present, open_space/changes, &OpenSpace, Way::kChanges)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Present, open_space/described, &OpenSpace, Way::kDescribed)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Present, open_space/whole, &OpenSpace, Way::kWhole)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Present, open_space/sdl_blit, &OpenSpace, Way::kSdlBlit)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Present, arena/changes, &Arena, Way::kChanges)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Present, arena/described, &Arena, Way::kDescribed)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Present, arena/whole, &Arena, Way::kWhole)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Present, arena/sdl_blit, &Arena, Way::kSdlBlit)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Present, every_piece/changes, &EveryPiece, Way::kChanges)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Present, every_piece/described, &EveryPiece, Way::kDescribed)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Present, every_piece/whole, &EveryPiece, Way::kWhole)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Present, every_piece/sdl_blit, &EveryPiece, Way::kSdlBlit)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PresentScaled, changes, Way::kChanges)->DenseRange(1, 4)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PresentScaled, whole, Way::kWhole)->DenseRange(1, 4)->Unit(benchmark::kMillisecond);
// clang-format on

}  // namespace

BENCHMARK_MAIN();
