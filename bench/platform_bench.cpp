// Speed of the stand-in's copies: the tile copies and the present that every frame of the demo
// makes, at the demo's 8 bits per pixel, on the headless backend; and of the run time's cosine and
// sine that move the worm.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "headless_drawing.h"
#include "platform/backends/headless_backend.h"
#include "platform/crt/c_runtime_math.h"
#include "platform/directdraw/direct_draw.h"
#include "platform/win32/window_services.h"

namespace {

// Stops the run when a drawing object or surface could not be made: there is nothing to measure.
template <typename T>
T* Made(T* object, const test_common::HeadlessDrawing& drawing) {
  if (object == nullptr) {
    std::fprintf(stderr, "%s\n", drawing.failure.c_str());
    std::abort();
  }
  return object;
}

// A window, the drawing objects and their surfaces, made as the display set-up makes them.
class Drawing {
 public:
  explicit Drawing(std::uint32_t clientWidth = 640, std::uint32_t clientHeight = 480)
      : backend_(platform::HeadlessBackend::Settings{clientWidth, clientHeight, 0, 0, 8, 0, true}) {
    platform::InstallBackend(&backend_);
    platform::ResetWindowServices();
    drawing_.Start(test_common::OpenDisplayWindow(DefWindowProcA));
    Made(drawing_.directDraw, drawing_);
  }

  ~Drawing() {
    drawing_.Release();
    platform::ResetWindowServices();
    platform::InstallBackend(nullptr);
  }

  IDirectDrawSurface* Offscreen(std::uint32_t width, std::uint32_t height) {
    IDirectDrawSurface* surface = Made(drawing_.MakeKeyedOffscreen(width, height), drawing_);
    // Half the pixels are the colour key, as in a sheet of glyphs or tiles.
    for (std::uint32_t y = 0; y < height; ++y)
      for (std::uint32_t x = 0; x < width; ++x)
        surface->Pixels()[y * surface->Pitch() + x] =
            static_cast<BYTE>(((x ^ y) & 1) != 0 ? 0 : 1 + (x + y) % 200);
    return surface;
  }

  IDirectDrawSurface* Primary() { return Made(drawing_.MakePrimary(), drawing_); }

  platform::HeadlessBackend& Backend() { return backend_; }

 private:
  platform::HeadlessBackend backend_;
  test_common::HeadlessDrawing drawing_;
};

// One 16 x 16 keyed tile per iteration, walking over the back buffer as the tile view does.
void BM_BltFastKeyedTile16(benchmark::State& state) {
  Drawing drawing;
  IDirectDrawSurface* sheet = drawing.Offscreen(256, 256);
  IDirectDrawSurface* back = drawing.Offscreen(1600, 1200);
  std::uint32_t cell = 0;
  for (auto _ : state) {
    const LONG left = static_cast<LONG>((cell % 16) * 16);
    const LONG top = static_cast<LONG>(((cell / 16) % 16) * 16);
    RECT source{left, top, left + 16, top + 16};
    const DWORD x = (cell * 16) % 640;
    const DWORD y = ((cell / 40) * 16) % 480;
    benchmark::DoNotOptimize(back->BltFast(x, y, sheet, &source, DDBLTFAST_SRCCOLORKEY));
    ++cell;
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * 16 * 16);
}
BENCHMARK(BM_BltFastKeyedTile16);

// The console's copy: an opaque 640 x 480 rectangle between two offscreen surfaces.
void BM_BltFastOpaque640x480(benchmark::State& state) {
  Drawing drawing;
  IDirectDrawSurface* source = drawing.Offscreen(640, 480);
  IDirectDrawSurface* back = drawing.Offscreen(1600, 1200);
  RECT whole{0, 0, 640, 480};
  for (auto _ : state) benchmark::DoNotOptimize(back->BltFast(0, 0, source, &whole, DDBLTFAST_NOCOLORKEY));
  state.SetBytesProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_BltFastOpaque640x480);

// The headless backend taking a 640 x 480 frame.
void BM_HeadlessPresent(benchmark::State& state) {
  platform::HeadlessBackend backend;
  std::vector<std::uint8_t> memory(640 * 480, 7);
  const platform::Frame frame{memory.data(), 640, 640, 480, 8};
  for (auto _ : state) backend.Present(frame);
  state.SetBytesProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_HeadlessPresent);

// The demo's present: the client-sized part of the back buffer onto the primary surface, which
// shows it through the headless backend at once.
void BM_PresentThroughPrimary(benchmark::State& state) {
  Drawing drawing;
  IDirectDrawSurface* back = drawing.Offscreen(1600, 1200);
  IDirectDrawSurface* primary = drawing.Primary();
  RECT client{0, 0, 640, 480};
  for (auto _ : state) benchmark::DoNotOptimize(primary->BltFast(0, 0, back, &client, DDBLTFAST_WAIT));
  state.SetBytesProcessed(state.iterations() * 640 * 480);
  state.counters["presents"] = static_cast<double>(drawing.Backend().PresentCount());
}
BENCHMARK(BM_PresentThroughPrimary);

// The run time's cosine and sine against the system's, on the headings a worm meets: a
// kilo-argument table over [-4, 4], over [-1e6, 1e6], and one past the reduction's switch to the
// wide method (|x| > 2e8). Time per call is the reported time divided by 1024.
std::vector<double> Headings(double range) {
  std::vector<double> xs(1024);
  std::uint64_t state = 12345u;
  for (double& x : xs) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    x = (static_cast<double>(state >> 11) * 0x1.0p-53 * 2.0 - 1.0) * range;
  }
  return xs;
}

template <double (*Function)(double)>
void BM_Trig(benchmark::State& state) {
  const std::vector<double> xs = Headings(static_cast<double>(state.range(0)));
  for (auto _ : state) {
    double sum = 0.0;
    for (const double x : xs) sum = sum + Function(x);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(xs.size()));
}

double SystemCosine(double x) { return std::cos(x); }
double SystemSine(double x) { return std::sin(x); }

BENCHMARK(BM_Trig<platform::Cosine>)->Name("BM_Cosine")->Arg(4)->Arg(1000000)->Arg(1000000000);
BENCHMARK(BM_Trig<platform::Sine>)->Name("BM_Sine")->Arg(4)->Arg(1000000)->Arg(1000000000);
BENCHMARK(BM_Trig<SystemCosine>)->Name("BM_SystemCosine")->Arg(4)->Arg(1000000)->Arg(1000000000);
BENCHMARK(BM_Trig<SystemSine>)->Name("BM_SystemSine")->Arg(4)->Arg(1000000)->Arg(1000000000);

}  // namespace
