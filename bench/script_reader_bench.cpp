// Reading the largest input, 64 MiB, in the shapes that ask the most of the reader's memory:
// - one_pass_of_events: one pass of 16 million key events ("+up;+up;...").
// - one_pass_of_readings: a recording of one pass of 32 million clock readings ("@1,1,...").
// - passes: 16 million passes of one event each, none equal to the one before ("+up", "-up", ...).
// - recording: a recording of 6 million passes as the window writes them ("@10123,456").
// Each iteration reads the file in a child process. peak_MiB is the child's peak resident memory
// less that of a child that reads an empty file, and per_input_byte that peak over the input's
// size: what reading costs, the file's text included.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "replay/script.h"
#include "replay/script_reader.h"
#include "scratch_directory.h"

namespace {

constexpr std::uint64_t kInputBytes = replay::kLargestScriptBytes;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "script_reader_bench: %s\n", what.c_str());
  std::abort();
}

const test_common::ScratchDirectory& Directory() {
  static const auto* directory = new test_common::ScratchDirectory("script_reader_bench");
  if (directory->Path().empty()) Fail("no scratch directory");
  return *directory;
}

// Writes the file once: the head, then pieces from `piece` (given their index) until the next
// would pass the largest input, then the tail. Written a piece at a time, so that this process
// never holds the text.
std::string MakeInput(const std::string& name, const std::string& head,
                      const std::function<std::string(std::uint64_t)>& piece, const std::string& tail) {
  const std::string path = Directory().PathOf(name);
  std::ofstream file(path, std::ios::binary);
  std::uint64_t size = head.size() + tail.size();
  file << head;
  for (std::uint64_t index = 0;; ++index) {
    const std::string next = piece(index);
    if (size + next.size() > kInputBytes) break;
    file << next;
    size += next.size();
  }
  file << tail;
  if (!file.flush()) Fail("cannot write " + path);
  return path;
}

const std::string kRecordingHead =
    "quorvane3-recording 1 size:800x600 at:0,0 depth:8 clock:1000000\nstart@1\n";

std::string OnePassOfEvents() {
  static const std::string path = MakeInput(
      "events.txt", "+up", [](std::uint64_t) { return std::string(";+up"); }, "\n");
  return path;
}

std::string OnePassOfReadings() {
  static const std::string path = MakeInput(
      "readings.rec", std::string(kRecordingHead).append("@1"),
      [](std::uint64_t) { return std::string(",1"); }, "\n");
  return path;
}

std::string Passes() {
  static const std::string path = MakeInput(
      "passes.txt", "", [](std::uint64_t index) { return std::string(index % 2 == 0 ? "+up\n" : "-up\n"); },
      "");
  return path;
}

std::string Recording() {
  static const std::string path = MakeInput(
      "run.rec", kRecordingHead,
      [](std::uint64_t index) {
        std::string line(1, '@');
        line.append(std::to_string(10000 + index % 997)).append(1, ',');
        return line.append(std::to_string(300 + index % 211)).append(1, '\n');
      },
      "");
  return path;
}

// Reads the file in a child process; returns the child's peak resident memory in bytes.
std::uint64_t PeakOfReading(const std::string& path) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) Fail("cannot start a child process");
  if (child == 0) {
    replay::Script script;
    std::string error;
    _exit(replay::ScriptReader(&script).Read(path, &error) ? 0 : 3);
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    Fail(std::string("reading ").append(path).append(" ended with status ").append(std::to_string(status)));
  return static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;
}

std::uint64_t Baseline() {
  static const std::uint64_t peak = [] {
    const std::string path = Directory().PathOf("empty.txt");
    std::ofstream{path};
    return PeakOfReading(path);
  }();
  return peak;
}

void BM_ReadScript(benchmark::State& state, std::string (*input)()) {
  const std::string path = input();
  const std::uint64_t baseline = Baseline();
  std::uint64_t peak = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    peak = std::max(peak, PeakOfReading(path));
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  const double extra = peak > baseline ? static_cast<double>(peak - baseline) : 0.0;
  state.counters["input_MiB"] = static_cast<double>(kInputBytes) / (1 << 20);
  state.counters["peak_MiB"] = extra / (1 << 20);
  state.counters["per_input_byte"] = extra / static_cast<double>(kInputBytes);
}

}  // namespace

BENCHMARK_CAPTURE(BM_ReadScript, one_pass_of_events, &OnePassOfEvents)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_ReadScript, one_pass_of_readings, &OnePassOfReadings)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_ReadScript, passes, &Passes)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_ReadScript, recording, &Recording)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

BENCHMARK_MAIN();
