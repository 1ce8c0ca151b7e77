/*
 * Runs the demo's own WinMain on a headless backend, feeds it the scripted events and saves the
 * last picture. Replay installs the backend and registers a CaptureRun as its pump observer; from
 * then on control returns here at the start of each pass, where the finished frame is reported and
 * the next event pushed. The run ends inside that callback once enough frames are done, or after
 * WinMain returns. Both ways go through Finish, whose result becomes the exit status.
 */
#include "tools/capture/capture_replay.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/frame_pacing.h"
#include "display/dx_window.h"
#include "platform/display_palette.h"
#include "platform/headless_backend.h"
#include "platform/window_services.h"
#include "tools/bmp_writer.h"
#include "worm/steering_input.h"
#include "worm/worm.h"

namespace {

class CaptureRun {
 public:
  // Keeps a reference to the options and an iterator into their script, so the options must
  // outlive this object and the script must not change.
  CaptureRun(const capture::Options& options, platform::HeadlessBackend* backend)
      : options_(options), backend_(backend), run_(options.script.begin()) {}

  // Called at the start of every pass's message pump. Before it, `pumps_` frames have run.
  void BeginPass() {
    // The first call comes before any frame. With 2 frames wanted, the third call reports frame 2
    // and ends the run without delivering another event.
    if (pumps_ > 0) {
      ReportFrame(pumps_);
      // WinMain is still running further up the stack, so the process is ended from here.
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
    // Once the script is used up, the remaining passes run without events.
    if (run_ == options_.script.end()) return;
    if (run_->hasEvent) backend_->PushEvent(run_->event);
    // A run of count 3 pushes its event in three passes in a row. The count must be at least 1;
    // ParseScript refuses a repeat count of 0.
    if (++passesOfRun_ == run_->count) {
      ++run_;
      passesOfRun_ = 0;
    }
  }

  void ReportFrame(std::uint64_t frame) const {
    // g_worm and g_window are read only with --state, and the demo must have set them by then.
    if (!options_.state) return;
    const Worm& worm = *g_worm;
    const DXWindow& window = *g_window;
    // One JSON object per line; 17 significant digits are enough to read a double back exactly.
    std::printf("{\"frame\":%" PRIu64
                ",\"x\":%.17g,\"y\":%.17g,\"speed\":%.17g,\"heading\":%.17g,\"turnRate\":%.17g,"
                "\"cameraX\":%" PRIu32 ",\"cameraY\":%" PRIu32 ",\"viewX\":%" PRIu32 ",\"viewY\":%" PRIu32
                ",\"segments\":%" PRId32 ",\"speedChange\":%.17g,\"turnChange\":%.17g,\"average\":%.17g}\n",
                frame, worm.x, worm.y, worm.speed, worm.heading, worm.turnRate, window.cameraX,
                window.cameraY, window.viewX, window.viewY, static_cast<std::int32_t>(worm.segments.count),
                g_speedChange, g_turnChange, static_cast<double>(g_averageFrameTime));
  }

  int Finish() const {
    // Brings the state lines out before any message on stderr.
    std::fflush(stdout);
    if (options_.out.empty()) return 0;
    const std::uint32_t width = backend_->ScreenWidth();
    const std::uint32_t height = backend_->ScreenHeight();
    // Checked here for a clearer message than WriteBmp's complaint about the picture's size.
    if (width == 0 || height == 0) {
      std::fprintf(stderr, "quorvane3-capture: nothing to write to %s: the client area shows no picture\n",
                   options_.out.c_str());
      return 1;
    }
    const std::uint32_t depth = backend_->DisplayBitsPerPixel();
    // Screen rows lie back to back without padding: 640 pixels at 24 bits make 1920 bytes.
    const std::uint32_t pitch = width * (depth / 8);
    std::string error;
    if (!tools::WriteBmp(options_.out.c_str(), width, height, depth, backend_->Screen().data(), pitch,
                         platform::DisplayPalette().data(), &error)) {
      std::fprintf(stderr, "quorvane3-capture: %s\n", error.c_str());
      return 1;
    }
    return 0;
  }

  const capture::Options& options_;
  platform::HeadlessBackend* backend_;
  std::vector<capture::Run>::const_iterator run_;
  std::uint64_t passesOfRun_ = 0;
  std::uint64_t pumps_ = 0;
};

// Adapts the member function to the observer's plain function pointer; `run` must be the
// CaptureRun registered along with it.
void BeginPass(void* run) { static_cast<CaptureRun*>(run)->BeginPass(); }

}  // namespace

namespace capture {

int Replay(const Options& options) {
  platform::HeadlessBackend::Settings settings;
  settings.width = options.width;
  settings.height = options.height;
  settings.bitsPerPixel = options.bitsPerPixel;
  settings.frameCostMicroseconds = options.frameCostMicroseconds;
  // Static, as is `run` below, because the process may exit while both are in use. `run` is built
  // later and so destroyed first, before the backend it points to. Both are initialised only once,
  // which makes Replay good for one run per process.
  static platform::HeadlessBackend backend(settings);
  platform::InstallBackend(&backend);

  static CaptureRun run(options, &backend);
  // Must precede WinMain, or the first pass would go by without its event.
  backend.SetPumpObserver(&BeginPass, &run);

  char commandLine[] = "";
  const int status = WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWDEFAULT);
  // A demo that fails returns its own status; no last frame is reported and no picture written.
  if (status != 0) return status;
  return run.EndAfterQuit();
}

}  // namespace capture
