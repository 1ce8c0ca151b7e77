// Speed of the worm layer and of the generator that the star field reseeds for every cell:
// one frame of a 100-point worm drawn into a real back buffer, one steer, one Seed and Next.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "allocation_counter.h"
#include "display/dx_window.h"
#include "headless_drawing.h"
#include "installed_backend.h"
#include "platform/directdraw/direct_draw.h"
#include "support/random_generator.h"
#include "support/truncate.h"
#include "worm/worm.h"

namespace {

// The drawing objects and a 1600 x 1200 back buffer on a headless backend of its own.
struct Display {
  Display() {
    if (drawing.Start(nullptr)) window.backbuffer = drawing.MakeBackbuffer();
    window.surfaceDesc.dwSize = kSurfaceDescVersion;
    window.width = 800;
    window.height = 600;
    window.halfWidth = 400;
    window.halfHeight = 300;
  }

  // The camera on the worm's head, as the frame composition places it.
  void FollowHead(const Worm& worm) {
    window.cameraX = static_cast<DWORD>(TruncateToInt32(worm.x));
    window.cameraY = static_cast<DWORD>(TruncateToInt32(worm.y));
    window.viewX = window.cameraX > window.halfWidth ? window.cameraX - window.halfWidth : 0;
    window.viewY = window.cameraY > window.halfHeight ? window.cameraY - window.halfHeight : 0;
  }

  test_common::InstalledHeadlessBackend installed;
  test_common::HeadlessDrawing drawing;  // releases the back buffer with the rest
  DXWindow window;
};

MotionLimits limits{0.02, 10.0, 1.0};

// One frame of a worm that turns steadily at top speed, so that most points are apart and
// joined by lines, with the view following the head: almost the whole trail is visible.
void BM_WormAdvanceAndDraw(benchmark::State& state) {
  Display display;
  if (display.window.backbuffer == nullptr) {
    state.SkipWithError(("no back buffer: " + display.drawing.failure).c_str());
    return;
  }
  Worm worm(&display.window, &limits, 100);
  worm.Steer(0.012, 0.0007);
  for (int frame = 0; frame < 200; ++frame) {
    display.FollowHead(worm);
    worm.AdvanceAndDraw();
  }
  const std::uint64_t before = AllocationCount();
  for (auto _ : state) {
    display.FollowHead(worm);
    worm.AdvanceAndDraw();
  }
  ReportAllocations(state, before, "allocs_per_call");
  state.SetItemsProcessed(state.iterations() * 100);  // trail points
}
BENCHMARK(BM_WormAdvanceAndDraw);

// A steer with no frame in between: each one replaces the length-1 segment of the last, one
// segment and one list node freed and one of each allocated.
void BM_WormSteer(benchmark::State& state) {
  DXWindow window;
  Worm worm(&window, &limits, 100);
  worm.AdvanceAndDraw();
  double turnChange = 0.0;
  const std::uint64_t before = AllocationCount();
  for (auto _ : state) {
    turnChange = -turnChange + 0.0007;
    worm.Steer(0.0, turnChange);
  }
  ReportAllocations(state, before, "allocs_per_call");
  benchmark::DoNotOptimize(worm.segments.count);
}
BENCHMARK(BM_WormSteer);

// What the star field does for each cell of the sky: reseed, then draw a few numbers.
void BM_RandomSeedAndNext(benchmark::State& state) {
  RandomGenerator generator(55555);
  std::uint32_t seed = 1;
  for (auto _ : state) {
    generator.Seed(seed++);
    benchmark::DoNotOptimize(generator.Next());
    benchmark::DoNotOptimize(generator.Next());
  }
}
BENCHMARK(BM_RandomSeedAndNext);

void BM_RandomNext(benchmark::State& state) {
  RandomGenerator generator(55555);
  for (auto _ : state) benchmark::DoNotOptimize(generator.Next());
}
BENCHMARK(BM_RandomNext);

}  // namespace
