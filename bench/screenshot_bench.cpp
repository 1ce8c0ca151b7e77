// A screenshot's cost: what F12 costs the demo's loop (the window takes the frame on screen and
// hands it to a thread of its own), beside what writing the PNG costs that thread, for the 800 x 600
// picture of the demo's default window, through SDL's in-memory "dummy" video driver.

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <atomic>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/backends/sdl/sdl_backend.h"
#include "programs/quorvane3/screenshot_file.h"

namespace {

constexpr std::uint32_t kWidth = 800;
constexpr std::uint32_t kHeight = 600;

std::vector<std::uint8_t> Picture() {
  std::vector<std::uint8_t> pixels(std::size_t{kWidth} * kHeight);
  // Mostly the black sky with a few stars and lines, as a frame of the demo is.
  for (std::size_t at = 0; at < pixels.size(); at += 97) pixels[at] = static_cast<std::uint8_t>(at % 251);
  return pixels;
}

// The screenshots that reached the writer's thread.
std::atomic<std::uint64_t> g_handedOver{0};

void CountScreenshot(const std::vector<std::uint8_t>&, std::uint32_t, std::uint32_t, std::uint32_t) {
  g_handedOver.fetch_add(1, std::memory_order_release);
}

// F12 as the loop meets it: one pass's events, with the key among them. Between passes, outside
// the measure, the writer's thread takes the screenshot, so that each press is handed over rather
// than refused.
void BM_ScreenshotKeyInTheLoop(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  platform::SdlBackend::Settings settings{8, 1, kWidth, kHeight};
  settings.screenshot = &CountScreenshot;
  platform::SdlBackend backend(settings);
  platform::ClientArea area;
  if (!backend.OpenWindow("screenshot", kWidth, kHeight, &area)) {
    state.SkipWithError(backend.WindowFailure().c_str());
    return;
  }
  const std::vector<std::uint8_t> pixels = Picture();
  backend.Present(platform::Frame{pixels.data(), kWidth, kWidth, kHeight, 8});
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_F12;
  platform::Event event;
  std::uint64_t pressed = g_handedOver.load();
  for (auto _ : state) {
    SDL_PushEvent(&key);
    backend.BeginEventPump();
    while (backend.PollEvent(&event)) {
    }
    state.PauseTiming();
    ++pressed;
    while (g_handedOver.load(std::memory_order_acquire) < pressed) std::this_thread::yield();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ScreenshotKeyInTheLoop)->Unit(benchmark::kMicrosecond);

// What the screenshot's thread then does: the PNG, written into a scratch folder.
void BM_ScreenshotFile(benchmark::State& state) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "quorvane3-screenshot-bench";
  std::filesystem::create_directories(folder);
  const std::vector<std::uint8_t> pixels = Picture();
  std::tm moment{};
  int milliseconds = 0;
  for (auto _ : state) {
    std::string path;
    std::string error;
    moment.tm_sec = milliseconds / 1000;
    if (!demo::SaveScreenshot(folder.string(), moment, milliseconds++ % 1000, kWidth, kHeight, 8,
                              pixels.data(), kWidth, &path, &error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    std::filesystem::remove(path);
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ScreenshotFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
