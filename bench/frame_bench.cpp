// One whole frame of the demo: the scene that WinMain builds, with the project's bitmaps, drawn
// by RenderFrame into an 800 x 600 client area of the headless display and presented. The worm
// goes on moving from frame to frame, as in the demo.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "allocation_counter.h"
#include "app/render_frame.h"
#include "app/scene.h"
#include "display/dx_window.h"
#include "platform/headless_backend.h"

namespace {

namespace fs = std::filesystem;

void BuildTheScene(std::uint32_t bitsPerPixel) {
  const fs::path directory = fs::temp_directory_path() / ("quorvane-frame-bench-" + std::to_string(getpid()));
  fs::create_directories(directory);
  for (const char* name : {"tiles.bmp", "font.bmp"})
    fs::copy_file(fs::path(QUORVANE_ASSETS_DIR) / name, directory / name,
                  fs::copy_options::overwrite_existing);
  if (chdir(directory.c_str()) != 0) return;

  static platform::HeadlessBackend backend(
      platform::HeadlessBackend::Settings{.width = 800, .height = 600, .bitsPerPixel = bitsPerPixel});
  platform::InstallBackend(&backend);
  g_window = new DXWindow();
  g_window->Initialize();
  BuildScene();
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
