// The capture tool's GIF video at 800 x 600: what writing one frame costs, frames per second of
// output, the bytes that a frame adds to the file, the heap that the open video holds and its
// growth over the run (glibc's count, giflib's mallocs included), and the operator new calls per
// frame.
// - BM_GifVideo/demo_run: 100 consecutive frames of the demo's scene as RenderFrame draws them,
//   the worm gliding on and the camera following it, so that most of the picture scrolls every
//   frame; played forward then back, so that each frame follows one of its neighbours.
// - BM_GifVideo/open_space and /arena: the frame pairs of the capture tool's runs that
//   sdl_present_bench shows (frames 500 and 501 of the default run; frames 332 and 333 of
//   docs/screenshot.input at 3.25 ms a frame, the README's picture), shown in turn.
// - BM_GifVideo/every_pixel: the arena frame and the same with every index one higher, the worst
//   case: the whole screen changes and the changes use all 256 indices.
// - BM_GiflibEncoderAlone: giflib's compression of the whole arena frame with nothing else, the
//   floor of a frame that changes everywhere.
// Frames are 20 ms apart, so that every one is written. The file goes to a scratch folder.

#include <benchmark/benchmark.h>
#include <gif_lib.h>
#include <malloc.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "app/render_frame.h"
#include "captured_frame.h"
#include "demo_scene.h"
#include "files/gif_video.h"
#include "platform/backends/headless_backend.h"
#include "platform/pixels/display_palette.h"
#include "platform/seam/backend.h"
#include "scratch_directory.h"

namespace {

constexpr std::uint32_t kWidth = 800;
constexpr std::uint32_t kHeight = 600;
constexpr std::uint64_t kApart = 20000;  // microseconds between frames

using Frames = std::vector<std::vector<std::uint8_t>>;

const Frames& DemoRun() {
  static const Frames* frames = [] {
    BuildDemoScene();
    const auto& backend = static_cast<platform::HeadlessBackend&>(platform::CurrentBackend());
    auto* run = new Frames;
    for (int frame = 0; frame < 100; ++frame) {
      RenderFrame();
      run->push_back(backend.Screen());
    }
    for (int frame = 98; frame > 0; --frame) run->push_back((*run)[frame]);
    return run;
  }();
  return *frames;
}

Frames Pair(double frameMs, const std::string& script, std::uint64_t frame) {
  return {CaptureFrame(kWidth, kHeight, frameMs, script, frame).pixels,
          CaptureFrame(kWidth, kHeight, frameMs, script, frame + 1).pixels};
}

const Frames& OpenSpace() {
  static const Frames* frames = new Frames(Pair(0.0, "", 500));
  return *frames;
}

const Frames& Arena() {
  static const Frames* frames = new Frames(Pair(3.25, QUORVANE_DOCS_DIR "/screenshot.input", 332));
  return *frames;
}

const Frames& EveryPixel() {
  static const Frames* frames = [] {
    auto* pair = new Frames{Arena()[1], Arena()[1]};
    for (std::uint8_t& index : (*pair)[1]) ++index;
    return pair;
  }();
  return *frames;
}

void BM_GifVideo(benchmark::State& state, const Frames& (*source)()) {
  const Frames& frames = source();
  for (const auto& frame : frames) {
    if (frame.size() != std::size_t{kWidth} * kHeight) {
      state.SkipWithError("a frame of another size");
      return;
    }
  }
  const test_common::ScratchDirectory folder("gif_video_bench");
  const std::string path = folder.PathOf("video.gif");
  const std::size_t heapBeforeOpen = mallinfo2().uordblks;
  files::GifVideo video;
  std::string error;
  if (!video.Open(path, kWidth, kHeight, platform::DisplayPalette().data(), &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  // What the open video holds: its two pictures, a row, the file's buffer and giflib's tables.
  state.counters["writer_heap_bytes"] =
      benchmark::Counter(static_cast<double>(mallinfo2().uordblks) - static_cast<double>(heapBeforeOpen));
  std::uint64_t time = 0;
  std::size_t next = 0;
  // The first frame is written whole; the measured ones are written as changes.
  video.AddFrame(frames[0].data(), kWidth, kWidth, kHeight, time, &error);
  video.AddFrame(frames[1].data(), kWidth, kWidth, kHeight, time += kApart, &error);
  const std::uint64_t bytesBefore = video.BytesWritten();
  const std::uint64_t framesBefore = video.FramesWritten();
  const std::size_t heapBefore = mallinfo2().uordblks;
  const std::uint64_t allocationsBefore = AllocationCount();
  for (auto _ : state) {
    next = (next + 1) % frames.size();
    if (!video.AddFrame(frames[next].data(), kWidth, kWidth, kHeight, time += kApart, &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
  ReportAllocations(state, allocationsBefore, "allocs_per_frame");
  const auto written = static_cast<double>(video.FramesWritten() - framesBefore);
  state.counters["file_bytes_per_frame"] =
      benchmark::Counter(static_cast<double>(video.BytesWritten() - bytesBefore) / written);
  state.counters["heap_growth_bytes"] =
      benchmark::Counter(static_cast<double>(mallinfo2().uordblks) - static_cast<double>(heapBefore));
  state.counters["file_MB_per_s"] = benchmark::Counter(
      static_cast<double>(video.BytesWritten() - bytesBefore) / 1e6, benchmark::Counter::kIsRate);
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * std::int64_t{kWidth} * kHeight);
  if (!video.Finish(time + kApart, &error)) state.SkipWithError(error.c_str());
}
BENCHMARK_CAPTURE(BM_GifVideo, demo_run, &DemoRun)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GifVideo, open_space, &OpenSpace)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GifVideo, arena, &Arena)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GifVideo, every_pixel, &EveryPixel)->Unit(benchmark::kMillisecond);

int DiscardBytes(GifFileType*, const GifByteType*, int size) { return size; }

void BM_GiflibEncoderAlone(benchmark::State& state) {
  std::vector<std::uint8_t> frame = Arena()[1];
  int error = 0;
  GifFileType* gif = EGifOpen(nullptr, &DiscardBytes, &error);
  GifColorType colours[256] = {};
  ColorMapObject* map = GifMakeMapObject(256, colours);
  if (gif == nullptr || map == nullptr || EGifPutScreenDesc(gif, kWidth, kHeight, 8, 0, map) != GIF_OK) {
    state.SkipWithError("giflib could not start");
    return;
  }
  for (auto _ : state) {
    EGifPutImageDesc(gif, 0, 0, kWidth, kHeight, false, nullptr);
    for (std::uint32_t y = 0; y < kHeight; ++y)
      EGifPutLine(gif, frame.data() + std::size_t{y} * kWidth, kWidth);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * std::int64_t{kWidth} * kHeight);
  GifFreeMapObject(map);
  EGifCloseFile(gif, &error);
}
BENCHMARK(BM_GiflibEncoderAlone)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
