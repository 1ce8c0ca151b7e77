// The demo's whole frame as the window makes it, with the pause between frames that the window's
// pacing makes: RenderFrame draws the scene into the back buffer and copies it onto the screen,
// which compares as it copies and marks what changed, and the SDL backend converts the marked
// pieces into its window (SDL's "dummy" video driver: a window whose pixels stay in memory, so no
// window system's work is counted). 800 x 600 at 8 bits, the worm moving on from frame to frame.
//
// BM_WindowFrame/pause_ms:P sleeps P milliseconds between frames, outside the time measured. With
// no pause the frame's memory stays in the caches; after the window's 10 ms much of it has left
// them, as it has in the window, and the frame costs what it costs there.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>

#include "allocation_counter.h"
#include "app/render_frame.h"
#include "demo_scene.h"
#include "platform/backends/sdl/sdl_backend.h"
#include "platform/seam/backend.h"
#include "platform/seam/forwarding_backend.h"

namespace {

// The display's own backend for everything but the picture, which goes to the SDL window, whose
// answer says whether the copy onto the screen notes the next frame's changes.
class WindowShowingBackend final : public platform::ForwardingBackend {
 public:
  WindowShowingBackend(platform::Backend& inner, platform::SdlBackend& window)
      : ForwardingBackend(inner), window_(window) {}

  bool Present(const platform::Frame& frame) override { return window_.Present(frame); }

 private:
  platform::SdlBackend& window_;
};

void BM_WindowFrame(benchmark::State& state) {
  BuildDemoScene();
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  static platform::SdlBackend window({8, 1, 800, 600});
  static bool opened = false;
  platform::ClientArea area;
  if (!opened && !window.OpenWindow("window frame bench", 800, 600, &area)) {
    state.SkipWithError(window.WindowFailure().c_str());
    return;
  }
  opened = true;
  // The display's own backend is put back at the end, before the display goes at exit.
  platform::Backend& display = platform::CurrentBackend();
  WindowShowingBackend backend(display, window);
  platform::InstallBackend(&backend);
  const auto pause = std::chrono::milliseconds(state.range(0));
  // The window's picture, the palette's values and the list of changed cells are made before the
  // frames measured: a whole frame, then one with marks.
  RenderFrame();
  RenderFrame();
  const std::uint64_t before = AllocationCount();
  for (auto _ : state) {
    if (pause.count() != 0) {
      state.PauseTiming();
      std::this_thread::sleep_for(pause);
      state.ResumeTiming();
    }
    RenderFrame();
  }
  ReportAllocations(state, before, "allocs_per_frame");
  platform::InstallBackend(&display);
}
BENCHMARK(BM_WindowFrame)->ArgName("pause_ms")->Arg(0)->Arg(10)->Iterations(1000);

}  // namespace

BENCHMARK_MAIN();
