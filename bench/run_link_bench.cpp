// Runs as links:
// - BM_RunLinkFragment: the link of the README's clip (docs/demo.qrec, made in the window), with its
//   size (link_bytes), the run's recorded time (run_seconds) and the link's bytes per second of run
//   (bytes_per_run_second), the figure that keeps a run's link short enough to share.
// - BM_RunLinkText: the clip's text back from its link.
// - BM_RunLinkBomb: a payload of some 65 KB that inflates past the reader's 64 MiB, refused: what
//   refusing it costs, in time and in allocations.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "replay/run_link.h"
#include "replay/script.h"
#include "replay/script_reader.h"

namespace {

std::string ReadmeClip() {
  std::ifstream file(QUORVANE_DOCS_DIR "/demo.qrec", std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  if (text.str().empty()) std::abort();
  return text.str();
}

// The recorded time from the first pass's start to the last clock reading, in seconds.
double RecordedSeconds(const std::string& text) {
  replay::Script script;
  std::string error;
  if (!replay::ScriptReader(&script).ReadText("demo.qrec", text, &error)) std::abort();
  replay::Script::Player player(script);
  std::uint64_t counts = 0;
  while (const replay::Pass* pass = player.Next())
    for (const std::uint64_t reading : pass->readings) counts += reading;
  return static_cast<double>(counts) / static_cast<double>(script.window.clockFrequency);
}

void BM_RunLinkFragment(benchmark::State& state) {
  const std::string text = ReadmeClip();
  std::string fragment;
  const std::uint64_t before = AllocationCount();
  for (auto _ : state) {
    fragment = replay::RunLinkFragment(text);
    benchmark::DoNotOptimize(fragment.data());
  }
  ReportAllocations(state, before, "allocs");
  const double seconds = RecordedSeconds(text);
  state.counters["text_bytes"] = static_cast<double>(text.size());
  state.counters["link_bytes"] = static_cast<double>(fragment.size());
  state.counters["run_seconds"] = seconds;
  state.counters["bytes_per_run_second"] = static_cast<double>(fragment.size()) / seconds;
}

void BM_RunLinkText(benchmark::State& state) {
  const std::string fragment = replay::RunLinkFragment(ReadmeClip());
  std::string text;
  std::string error;
  const std::uint64_t before = AllocationCount();
  for (auto _ : state) {
    if (!replay::RunLinkText(fragment, &text, &error)) std::abort();
    benchmark::DoNotOptimize(text.data());
  }
  ReportAllocations(state, before, "allocs");
}

// 64 MiB and one byte of spaces, compressed: a link of some 87,000 characters.
std::string Bomb() {
  z_stream stream{};
  deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
  const std::vector<unsigned char> spaces(std::size_t{1} << 20, ' ');
  std::vector<unsigned char> bytes(std::size_t{1} << 20);
  stream.next_out = bytes.data();
  stream.avail_out = static_cast<uInt>(bytes.size());
  for (int megabyte = 0; megabyte <= 64; ++megabyte) {
    stream.next_in = const_cast<unsigned char*>(spaces.data());
    stream.avail_in = megabyte < 64 ? static_cast<uInt>(spaces.size()) : 1;
    deflate(&stream, megabyte < 64 ? Z_NO_FLUSH : Z_FINISH);
  }
  bytes.resize(stream.total_out);
  deflateEnd(&stream);
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string link = "#run=";
  std::uint32_t group = 0;
  int bits = 0;
  for (const unsigned char byte : bytes) {
    group = (group << 8) | byte;
    for (bits += 8; bits >= 6; bits -= 6) link.push_back(kDigits[(group >> (bits - 6)) & 63]);
  }
  if (bits > 0) link.push_back(kDigits[(group << (6 - bits)) & 63]);
  return link;
}

void BM_RunLinkBomb(benchmark::State& state) {
  const std::string link = Bomb();
  std::string text;
  std::string error;
  const std::uint64_t before = AllocationCount();
  for (auto _ : state) {
    if (replay::RunLinkText(link, &text, &error)) std::abort();
    benchmark::DoNotOptimize(error.data());
  }
  ReportAllocations(state, before, "allocs");
  state.counters["link_bytes"] = static_cast<double>(link.size());
}

}  // namespace

BENCHMARK(BM_RunLinkFragment)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunLinkText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunLinkBomb)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
