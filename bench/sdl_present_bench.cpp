// The real window's present: a picture of the back buffer's size converted from the 8-bit
// palette into the window's pixels, at each scale, with SDL's "dummy" video driver (a window
// whose pixels stay in memory), so that only the conversion and the copies are measured.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "allocation_counter.h"
#include "platform/backends/sdl_backend.h"

namespace {

// Argument: the scale. The window is scale times 1600 x 1200, the picture 1600 x 1200.
void BM_SdlPresent(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  const auto scale = static_cast<std::uint32_t>(state.range(0));
  platform::SdlBackend backend({8, scale, 1600 * scale, 1200 * scale});
  platform::ClientArea area;
  if (!backend.OpenWindow("bench", 1600, 1200, &area)) {
    state.SkipWithError(backend.WindowFailure().c_str());
    return;
  }
  std::vector<std::uint8_t> pixels(std::size_t{1600} * 1200);
  for (std::size_t index = 0; index < pixels.size(); ++index)
    pixels[index] = static_cast<std::uint8_t>(index * 7);
  const platform::Frame frame{pixels.data(), 1600, area.width, area.height, 8};
  backend.Present(frame);  // the window's picture and the palette's values are made once
  const std::uint64_t before = AllocationCount();
  for (auto _ : state) backend.Present(frame);
  ReportAllocations(state, before, "allocs_per_present");
  state.SetItemsProcessed(state.iterations() * std::int64_t{1600} * 1200 * scale * scale);
  state.counters["window_pixels"] = 1600.0 * 1200.0 * scale * scale;
}
BENCHMARK(BM_SdlPresent)->DenseRange(1, 4)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
