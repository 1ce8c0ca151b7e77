// One whole frame of the demo: the scene that WinMain builds, with the project's bitmaps, drawn
// by RenderFrame into an 800 x 600 client area of the headless display and presented. The worm
// goes on moving from frame to frame, as in the demo.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "allocation_counter.h"
#include "app/render_frame.h"
#include "app/scene.h"
#include "display/dx_window.h"
#include "headless_display.h"

namespace {

namespace fs = std::filesystem;

// The display of the scene, in a temporary working directory holding the project's bitmaps; made
// once and kept for the whole run. The scene owns the display record once it is built.
void BuildTheScene(std::uint32_t bitsPerPixel) {
  static test_common::HeadlessDisplay display({.width = 800, .height = 600, .bitsPerPixel = bitsPerPixel});
  if (display.Directory().empty()) std::abort();
  for (const char* name : {"tiles.bmp", "font.bmp"})
    fs::copy_file(fs::path(QUORVANE_ASSETS_DIR) / name, display.PathOf(name),
                  fs::copy_options::overwrite_existing);
  g_window->Initialize();
  BuildScene();
  display.DisownRecord();
}

void BM_RenderFrame(benchmark::State& state) {
  if (g_window == nullptr) BuildTheScene(8);
  const std::uint64_t before = AllocationCount();
  for (auto _ : state) RenderFrame();
  ReportAllocations(state, before, "allocs_per_frame");
}
BENCHMARK(BM_RenderFrame);

}  // namespace

BENCHMARK_MAIN();
