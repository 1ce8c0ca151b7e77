// The capture tool's replay at 800 x 600, in frames per second of replay as a counter (fps):
// - BM_Replay/recording: a recording of the demo steered about for some 5,000 passes, made through
//   RecordingBackend over the headless backend with passes 10.9 ms apart, as in the window, so
//   that a check follows every 92nd pass or so; every clock reading comes from the recording and
//   every check is compared (the state's hash and the picture's).
// - BM_Replay/script: the hand-written script that drove that recording, replayed on the headless
//   backend's own clock without checks: the plain replay, for comparison.
// - BM_Replay/setup: a script of one pass that closes the window: what every run costs before and
//   after its passes (the process, the bitmaps, the scene), to be taken off the others.
// - BM_Checkpoint: the recording's run in the benchmark's own process, a checkpoint taken after
//   every 100th pass, then the run put back to each in turn: the microseconds of a Save and of a
//   Restore (save_us, restore_us) and the bytes that a checkpoint holds (bytes, most_bytes).
// Each iteration replays in a child process, as the capture tool runs once per process; the time is
// the child's whole run, from fork to exit, set-up included, and cpu_fps counts the frames against
// the child's own processor time, user and system.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/backends/headless_backend.h"
#include "platform/win32/window_services.h"
#include "replay/recording_backend.h"
#include "replay/recording_writer.h"
#include "replay/replaying_backend.h"
#include "replay/run.h"
#include "replay/script_reader.h"
#include "scratch_directory.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kWidth = 800;
constexpr std::uint32_t kHeight = 600;
// With 0.9 ms of drawing the demo sleeps 10 ms a pass: passes 10.9 ms apart, a check every 92.
constexpr std::uint64_t kDrawingMicroseconds = 900;

constexpr const char* kScript =
    "+up 400*. -up +left 250*. -left 600*. +right 300*. -right +down 150*. -down 900*. "
    "+left 90*. -left 700*. +up;+right 200*. -up;-right 1400*. +down 60*. -down 340*. close";

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "replay_bench: %s\n", what.c_str());
  std::abort();
}

// The working directory of every run, holding the demo's bitmaps.
const test_common::ScratchDirectory& Directory() {
  static const test_common::ScratchDirectory* directory = [] {
    auto* made = new test_common::ScratchDirectory("replay_bench");
    std::error_code error;
    for (const char* name : {"tiles.bmp", "font.bmp"})
      fs::copy_file(fs::path(QUORVANE_ASSETS_DIR) / name, made->PathOf(name), error);
    if (made->Path().empty() || error) Fail("no working directory for the replays");
    return made;
  }();
  return *directory;
}

// Runs `run` in a child process in the working directory; fails unless it exits with status 0.
// Returns the processor time that the child took, user and system.
template <typename Run>
double InChild(Run run) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) Fail("cannot start a child process");
  if (child == 0) {
    if (chdir(Directory().Path().c_str()) != 0) _exit(4);
    _exit(run());
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    Fail("a run ended with status " + std::to_string(status));
  const auto seconds = [](const timeval& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) * 1e-6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

bool WriteToFile(void* context, const char* text, std::size_t size) {
  auto& file = *static_cast<std::ofstream*>(context);
  file.write(text, static_cast<std::streamsize>(size));
  return static_cast<bool>(file);
}

// The script, and the recording that it drives.
const replay::Script& Script() {
  static const replay::Script* script = [] {
    auto* read = new replay::Script;
    std::string error;
    if (!replay::ScriptReader(read).ReadText("bench.txt", kScript, &error)) Fail(error);
    return read;
  }();
  return *script;
}

const replay::Script& SetupOnly() {
  static const replay::Script* script = [] {
    auto* read = new replay::Script;
    std::string error;
    if (!replay::ScriptReader(read).ReadText("setup.txt", "close", &error)) Fail(error);
    return read;
  }();
  return *script;
}

const replay::Script& Recording() {
  static const replay::Script* recording = [] {
    const std::string path = Directory().PathOf("bench.rec");
    InChild([&path] {
      static platform::HeadlessBackend headless(platform::HeadlessBackend::Settings{
          .width = kWidth, .height = kHeight, .frameCostMicroseconds = kDrawingMicroseconds});
      static replay::ReplayingBackend scripted(&headless, Script(), replay::ReplayingBackend::Pace::kNone,
                                               nullptr);
      static std::ofstream file(path, std::ios::binary);
      static replay::RecordingWriter writer(&WriteToFile, &file);
      static replay::RecordingBackend recording(&scripted, &writer);
      platform::InstallBackend(&recording);
      char commandLine[] = "";
      if (WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWDEFAULT) != 0) return 7;
      if (!recording.Finish()) return 8;
      file.close();
      return file ? 0 : 9;
    });
    auto* read = new replay::Script;
    std::string error;
    if (!replay::ScriptReader(read).Read(path, &error)) Fail(error);
    return read;
  }();
  return *recording;
}

bool NoPicture(const char*, std::uint32_t, std::uint32_t, std::uint32_t, const std::uint8_t*, std::uint32_t,
               const platform::PaletteEntry*, std::string*) {
  return false;
}

void BM_Replay(benchmark::State& state, const replay::Script& (*input)()) {
  const replay::Script& script = input();
  double seconds = 0;
  double processorSeconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    processorSeconds += InChild([&script] {
      replay::RunSettings settings;
      settings.width = kWidth;
      settings.height = kHeight;
      replay::Run run(settings, script, &NoPicture);
      while (run.Step()) {
      }
      return run.Status();
    });
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(took.count());
    seconds += took.count();
  }
  state.counters["passes"] = static_cast<double>(script.Passes());
  state.counters["checks"] = static_cast<double>(script.Checks());
  const double frames = static_cast<double>(script.Passes()) * static_cast<double>(state.iterations());
  state.counters["fps"] = frames / seconds;
  // On a machine shared with other work, the child's own processor time says more.
  state.counters["cpu_fps"] = frames / processorSeconds;
}

void BM_Checkpoint(benchmark::State& state) {
  const replay::Script& script = Recording();
  if (chdir(Directory().Path().c_str()) != 0) Fail("cannot run in the working directory");
  replay::RunSettings settings;
  settings.width = kWidth;
  settings.height = kHeight;
  using Clock = std::chrono::steady_clock;
  std::chrono::duration<double> saving{0};
  std::chrono::duration<double> restoring{0};
  double saves = 0;
  double bytes = 0;
  double mostBytes = 0;
  for (auto _ : state) {
    replay::Run run(settings, script, &NoPicture);
    std::vector<replay::RunCheckpoint> checkpoints;
    while (run.Step()) {
      if (run.Passes() % 100 != 0) continue;
      const auto start = Clock::now();
      checkpoints.push_back(run.Save());
      saving += Clock::now() - start;
      const auto held = static_cast<double>(checkpoints.back().Bytes());
      bytes += held;
      mostBytes = std::max(mostBytes, held);
    }
    const auto start = Clock::now();
    for (const replay::RunCheckpoint& checkpoint : checkpoints) run.Restore(checkpoint);
    restoring += Clock::now() - start;
    saves += static_cast<double>(checkpoints.size());
  }
  state.counters["save_us"] = saving.count() * 1e6 / saves;
  state.counters["restore_us"] = restoring.count() * 1e6 / saves;
  state.counters["bytes"] = bytes / saves;
  state.counters["most_bytes"] = mostBytes;
}

}  // namespace

BENCHMARK_CAPTURE(BM_Replay, recording, &Recording)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Replay, script, &Script)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Replay, setup, &SetupOnly)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Checkpoint)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
