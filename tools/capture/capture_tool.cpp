// quorvane3-capture: the demo's own WinMain, set-up, scene, loop and window procedure over the
// headless backend, driven by a script of input, for reproducible pictures, bug reports and tests.

#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "display/dx_window.h"
#include "platform/backends/headless_backend.h"
#include "platform/pixels/display_palette.h"
#include "platform/win32/window_services.h"
#include "support/printable_text.h"
#include "tools/bmp_writer.h"
#include "tools/capture/capture_options.h"
#include "tools/capture/script.h"
#include "tools/output_file.h"
#include "tools/png_writer.h"
#include "worm/steering_input.h"
#include "worm/worm.h"

namespace {

namespace fs = std::filesystem;

// Flushes the standard output. False, with a line saying so, when any of it could not be written.
bool FlushStandardOutput() {
  errno = 0;
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
  const int reason = errno;
  std::fprintf(stderr, "quorvane3-capture: cannot write to the standard output%s%s\n",
               reason != 0 ? ": " : "", reason != 0 ? std::strerror(reason) : "");
  return false;
}

class CaptureRun {
 public:
  CaptureRun(const capture::Options& options, const capture::Script& script,
             platform::HeadlessBackend* backend)
      : options_(options), backend_(backend), player_(script) {}

  // Called at the start of every pass's message pump. Before it, `pumps_` frames have run.
  void BeginPass() {
    if (pumps_ > 0) {
      ReportFrame(pumps_);
      if (pumps_ == options_.frames) std::exit(Finish());
    }
    ++pumps_;
    DeliverNextEvent();
  }

  // Called when the demo has quit by itself, after the frame of its last pass.
  int EndAfterQuit() {
    if (pumps_ > 0) ReportFrame(pumps_);
    return Finish();
  }

 private:
  void DeliverNextEvent() {
    capture::Step step;
    platform::Event event;
    if (player_.Next(&step) && capture::EventOf(step, &event)) backend_->PushEvent(event);
  }

  void ReportFrame(std::uint64_t frame) const {
    if (!options_.state) return;
    const Worm& worm = *g_worm;
    const DXWindow& window = *g_window;
    std::printf("{\"frame\":%" PRIu64
                ",\"x\":%.17g,\"y\":%.17g,\"speed\":%.17g,\"heading\":%.17g,\"turnRate\":%.17g,"
                "\"cameraX\":%" PRIu32 ",\"cameraY\":%" PRIu32 ",\"viewX\":%" PRIu32 ",\"viewY\":%" PRIu32
                ",\"segments\":%" PRId32 ",\"speedChange\":%.17g,\"turnChange\":%.17g,\"average\":%.17g}\n",
                frame, worm.x, worm.y, worm.speed, worm.heading, worm.turnRate, window.cameraX,
                window.cameraY, window.viewX, window.viewY, static_cast<std::int32_t>(worm.segments.count),
                g_speedChange, g_turnChange, static_cast<double>(g_averageFrameTime));
  }

  int Finish() const {
    if (!FlushStandardOutput()) return 1;
    if (options_.out.empty()) return 0;
    const std::uint32_t width = backend_->ScreenWidth();
    const std::uint32_t height = backend_->ScreenHeight();
    if (width == 0 || height == 0) {
      std::fprintf(stderr, "quorvane3-capture: nothing to write to %s: the client area shows no picture\n",
                   support::Quoted(options_.out).c_str());
      return 1;
    }
    const std::uint32_t depth = backend_->DisplayBitsPerPixel();
    const std::uint32_t pitch = width * (depth / 8);
    const auto write = capture::WantsPng(options_.out) ? &tools::WritePng : &tools::WriteBmp;
    std::string error;
    if (!write(options_.out.c_str(), width, height, depth, backend_->Screen().data(), pitch,
               platform::DisplayPalette().data(), &error)) {
      std::fprintf(stderr, "quorvane3-capture: %s\n", error.c_str());
      return 1;
    }
    return 0;
  }

  const capture::Options& options_;
  platform::HeadlessBackend* backend_;
  capture::Script::Player player_;
  std::uint64_t pumps_ = 0;
};

void BeginPass(void* run) { static_cast<CaptureRun*>(run)->BeginPass(); }

// A complaint about the command line: one line naming what is wrong, then the usage.
int Misuse(const std::string& error) {
  std::fprintf(stderr, "quorvane3-capture: %s\n%s\n", error.c_str(), capture::kUsage);
  return 2;
}

// Prints the text, and fails if the standard output does not take it.
int Print(const char* text) {
  std::fputs(text, stdout);
  return FlushStandardOutput() ? 0 : 1;
}

// The demo's bitmaps that come with the program: installed, in the data directory found at the
// same place relative to the program as at build time; in the build tree, beside the program,
// where the build copies them.
std::string DefaultAssets() {
  std::error_code failed;
  const fs::path program = fs::read_symlink("/proc/self/exe", failed);
  if (failed) return ".";
  const fs::path installed = program.parent_path() / QUORVANE_RELATIVE_DATADIR;
  if (fs::is_directory(installed, failed)) return installed.lexically_normal().string();
  return program.parent_path().string();
}

}  // namespace

int main(int argc, char** argv) {
  capture::Options options;
  capture::Request request = capture::Request::kRun;
  std::string error;
  if (!capture::ParseOptions(std::vector<std::string>(argv + 1, argv + argc), &options, &request, &error)) {
    return Misuse(error);
  }
  if (request == capture::Request::kHelp) return Print(capture::kHelp);
  if (request == capture::Request::kVersion) return Print(capture::kVersion);

  // Everything that can be known before the run is checked before it. The picture's path is the
  // caller's, not the demo's working directory.
  if (!options.out.empty()) {
    std::error_code failed;
    const fs::path out = fs::absolute(options.out, failed);
    if (failed) return Misuse("cannot write " + support::Quoted(options.out) + ": " + failed.message());
    options.out = out.string();
    std::string target;
    switch (tools::CheckOutputPath(options.out, &target, &error)) {
      case tools::OutputProblem::kNone:
        break;
      case tools::OutputProblem::kDirectory:
        return Misuse(error);
      case tools::OutputProblem::kTarget:
        std::fprintf(stderr, "quorvane3-capture: %s\n", error.c_str());
        return 1;
    }
  }
  capture::Script script;
  capture::ScriptReader reader(&script);
  for (const std::string& input : options.inputs) {
    if (!reader.Read(input, &error)) return Misuse(error);
  }
  if (options.frames == 0) options.frames = script.Passes() == 0 ? 1 : script.Passes();
  if (options.assets.empty()) options.assets = DefaultAssets();
  if (chdir(options.assets.c_str()) != 0) {
    return Misuse("cannot run in " + support::Quoted(options.assets) + ": " + std::strerror(errno));
  }

  platform::HeadlessBackend::Settings settings;
  settings.width = options.width;
  settings.height = options.height;
  settings.bitsPerPixel = options.bitsPerPixel;
  settings.frameCostMicroseconds = options.frameCostMicroseconds;
  static platform::HeadlessBackend backend(settings);
  platform::InstallBackend(&backend);

  static CaptureRun run(options, script, &backend);
  backend.SetPumpObserver(&BeginPass, &run);

  char commandLine[] = "";
  const int status = WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWDEFAULT);
  if (status != 0) return status;
  return run.EndAfterQuit();
}
