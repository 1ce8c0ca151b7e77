// One whole frame of the demo: the scene that WinMain builds, with the project's bitmaps, drawn
// by RenderFrame into an 800 x 600 client area of the headless display and presented. The worm
// goes on moving from frame to frame, as in the demo. Beside it, the frame's clear and present
// alone.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "allocation_counter.h"
#include "app/render_frame.h"
#include "demo_scene.h"
#include "display/dx_window.h"

namespace {

void BM_RenderFrame(benchmark::State& state) {
  BuildDemoScene();
  const std::uint64_t before = AllocationCount();
  for (auto _ : state) RenderFrame();
  ReportAllocations(state, before, "allocs_per_frame");
}
BENCHMARK(BM_RenderFrame);

// A frame's clear and present alone, drawing nothing: the client area of the back buffer filled,
// then copied onto the primary surface, which the headless display takes in its turn. The least
// that a frame of the stand-in costs.
void BM_ClearAndPresent(benchmark::State& state) {
  BuildDemoScene();
  DXWindow& window = *g_window;
  RECT visible = window.clientRect;
  const std::uint64_t before = AllocationCount();
  for (auto _ : state) {
    window.backbuffer->Blt(&visible, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &window.clearFx);
    window.screen->BltFast(window.windowX, window.windowY, window.backbuffer, &visible, DDBLTFAST_WAIT);
  }
  ReportAllocations(state, before, "allocs_per_frame");
}
BENCHMARK(BM_ClearAndPresent);

}  // namespace

BENCHMARK_MAIN();
