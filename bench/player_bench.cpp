// The player over a 10-minute recording of the demo steered about at 800 x 600 (60,000 passes some
// 10.5 ms apart, made over the headless backend on a jittering clock, with its checks):
// - BM_Open: opening it and showing the first pass (open_ms); seeking to 90% right after (a seek
//   past the index, which runs every pass up to there: far_seek_ms); and the index built whole with
//   Work (index_s, and the passes that it runs a second, index_pps).
// - BM_Seek: 100 seeks to random places, forwards and back, once the index is whole: the median and
//   the worst (median_ms, worst_ms), and the allocations per seek.
// - BM_PlayFrame/backwards and /forwards: a display frame of 16.7 ms played at normal speed, the
//   mean and the worst (mean_ms, worst_ms), and the allocations per frame.
// - BM_Memory: what the player keeps to seek (kept_mb), and that for an hour at the same pace
//   (hour_mb), the checkpoints growing with the passes.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "allocation_counter.h"
#include "player/player.h"
#include "random_recording.h"
#include "replay/script.h"
#include "scratch_directory.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::uint64_t kPasses = 60'000;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "player_bench: %s\n", what.c_str());
  std::abort();
}

double Milliseconds(Clock::duration took) { return std::chrono::duration<double, std::milli>(took).count(); }

// The recording, made once in the working directory that holds the demo's bitmaps.
const replay::Script& Recording() {
  static const replay::Script* recording = [] {
    static const test_common::ScratchDirectory directory("player_bench");
    std::error_code error;
    for (const char* name : {"tiles.bmp", "font.bmp"})
      fs::copy_file(fs::path(QUORVANE_ASSETS_DIR) / name, directory.PathOf(name), error);
    if (directory.Path().empty() || error || chdir(directory.Path().c_str()) != 0)
      Fail("no working directory for the demo");
    // Steering of 5,404 passes, eleven times over, and the rest idle.
    const std::string steering =
        "+up 400*. -up +left 250*. -left 600*. +right 300*. -right +down 150*. -down 900*. "
        "+left 90*. -left 700*. +up;+right 200*. -up;-right 1400*. +down 60*. -down 340*. ";
    std::string script;
    for (int time = 0; time < 11; ++time) script += steering;
    script += std::to_string(kPasses - 11 * 5404) + "*.";
    auto* made = new replay::Script;
    std::string failure;
    if (!test_common::RecordDemo(script, {.width = 800, .height = 600}, made, &failure)) Fail(failure);
    if (made->Passes() != kPasses) Fail("the recording holds " + std::to_string(made->Passes()) + " passes");
    return made;
  }();
  return *recording;
}

std::unique_ptr<player::Player> Open() {
  std::string error;
  std::unique_ptr<player::Player> played = player::Player::Open(Recording(), {.paused = true}, &error);
  if (played == nullptr) Fail(error);
  return played;
}

// The player with its index whole, shared by the benchmarks after BM_Open (one run at a time).
player::Player& Indexed() {
  static player::Player* played = [] {
    player::Player* opened = Open().release();
    while (opened->Work(100'000)) {
    }
    return opened;
  }();
  return *played;
}

void BM_Open(benchmark::State& state) {
  Recording();
  double open = 0;
  double farSeek = 0;
  double index = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    std::unique_ptr<player::Player> played = Open();
    open += Milliseconds(Clock::now() - start);
    start = Clock::now();
    played->SeekToFraction(0.9);
    farSeek += Milliseconds(Clock::now() - start);
    start = Clock::now();
    while (played->Work(50'000)) {
    }
    index += Milliseconds(Clock::now() - start);
  }
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["open_ms"] = open / iterations;
  state.counters["far_seek_ms"] = farSeek / iterations;
  // The far seek ran 90% of the passes, the index the rest.
  state.counters["index_s"] = (farSeek + index) / iterations / 1000;
  state.counters["index_pps"] = static_cast<double>(kPasses) / ((farSeek + index) / iterations / 1000);
}

void BM_Seek(benchmark::State& state) {
  player::Player& played = Indexed();
  std::mt19937 random(4);
  std::vector<double> took;
  const std::uint64_t before = AllocationCount();
  for (auto _ : state) {
    const double fraction = static_cast<double>(random() % 100000) / 100000;
    const auto start = Clock::now();
    played.SeekToFraction(fraction);
    took.push_back(Milliseconds(Clock::now() - start));
  }
  ReportAllocations(state, before, "allocs_per_seek");
  std::sort(took.begin(), took.end());
  state.counters["median_ms"] = took[took.size() / 2];
  state.counters["worst_ms"] = took.back();
}

void BM_PlayFrame(benchmark::State& state, bool backwards) {
  player::Player& played = Indexed();
  played.SeekToFraction(backwards ? 0.95 : 0.05);
  if (played.Backwards() != backwards) played.ToggleBackwards();
  played.SetPaused(false);
  double total = 0;
  double worst = 0;
  const std::uint64_t before = AllocationCount();
  for (auto _ : state) {
    const auto start = Clock::now();
    played.Advance(16'667);
    const double frame = Milliseconds(Clock::now() - start);
    total += frame;
    worst = std::max(worst, frame);
    if (played.Paused()) Fail("the playback reached an end");
  }
  ReportAllocations(state, before, "allocs_per_frame");
  state.counters["mean_ms"] = total / static_cast<double>(state.iterations());
  state.counters["worst_ms"] = worst;
  played.SetPaused(true);
}

void BM_Memory(benchmark::State& state) {
  player::Player& played = Indexed();
  for (auto _ : state) benchmark::DoNotOptimize(played.KeptBytes());
  const auto kept = static_cast<double>(played.KeptBytes());
  const double seconds = static_cast<double>(played.Times().Microseconds(played.Passes())) / 1e6;
  state.counters["kept_mb"] = kept / (1 << 20);
  state.counters["hour_mb"] = kept * 3600 / seconds / (1 << 20);
  state.counters["checkpoints"] = static_cast<double>(played.Checkpoints());
}

}  // namespace

BENCHMARK(BM_Open)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Seek)->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlayFrame, backwards, true)->Iterations(2000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlayFrame, forwards, false)->Iterations(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memory)->Iterations(1);

BENCHMARK_MAIN();
