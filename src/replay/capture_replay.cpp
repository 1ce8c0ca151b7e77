#include "replay/capture_replay.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/main_loop.h"
#include "display/dx_window.h"
#include "platform/backends/headless_backend.h"
#include "platform/pixels/display_palette.h"
#include "platform/win32/window_services.h"
#include "replay/replaying_backend.h"
#include "replay/shown_time.h"
#include "support/printable_text.h"
#include "support/program_identity.h"
#include "support/standard_streams.h"
#include "worm/steering_input.h"
#include "worm/worm.h"

namespace {

class CaptureRun {
 public:
  CaptureRun(const replay::RunSettings& options, replay::PictureWriter writePicture,
             platform::HeadlessBackend* backend)
      : options_(options), writePicture_(writePicture), backend_(backend) {}

  void Replay(replay::ReplayingBackend* replaying, const replay::Script& script) {
    replaying_ = replaying;
    checks_ = script.Checks();
    passes_ = script.Passes();
    shownTime_ = replay::ShownTime(replaying->ClockFrequency(), script.recorded);
  }

  // Called at the start of every pass's message pump. Before it, `pumps_` frames have run.
  void BeginPass() {
    if (pumps_ > 0) {
      // A frame that could not be shown is not what the demo would show: the run ends there.
      if (Short()) std::exit(Fail());
      if (!ReportFrame(pumps_)) std::exit(1);
      if (pumps_ == options_.frames) {
        replaying_->CheckPass();
        std::exit(Finish());
      }
    } else {
      clockStart_ = replaying_->ClockCount();
    }
    ++pumps_;
  }

  // Called when the demo has quit by itself, after the frame of its last pass. A recorded demo
  // that went on after the pass where this one quit departed from it there.
  int EndAfterQuit() {
    if (Short()) return Fail();
    if (pumps_ > 0 && !ReportFrame(pumps_)) return 1;
    replaying_->DemoEnded();
    return Finish();
  }

  // The replay is not the recorded run: one line after the state lines so far, and the run ends
  // at once, writing nothing.
  [[noreturn]] void Departed(std::uint64_t pass, double seconds,
                             replay::ReplayingBackend::Departure how) const {
    Quiet();
    support::FlushStandardOutput(QUORVANE_CAPTURE_NAME);
    std::fprintf(stderr,
                 QUORVANE_CAPTURE_NAME ": the replay departed from the recording after pass %" PRIu64
                                       " (%.3f s recorded): %s\n",
                 pass, seconds, replay::DepartureText(how, passes_ - pass).c_str());
    std::exit(1);
  }

 private:
  bool ReportFrame(std::uint64_t frame) {
    if (options_.observer.frameShown != nullptr) {
      const std::uint32_t depth = backend_->DisplayBitsPerPixel();
      const platform::Frame shown{backend_->Screen().data(), backend_->ScreenWidth() * (depth / 8),
                                  backend_->ScreenWidth(), backend_->ScreenHeight(), depth};
      // The run's own clock, the recorded one or the virtual one of a script, as a playback shows it.
      shownTime_.PassBegins(replaying_->ClockCount() - clockStart_);
      if (!options_.observer.frameShown(options_.observer.context, shown, shownTime_.Microseconds()))
        return false;
    }
    ReportState(frame);
    return true;
  }

  void ReportState(std::uint64_t frame) const {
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

  bool Short() const { return backend_->Shortage()[0] != '\0'; }

  // With --verify, whether every check of the input was reached, each having held (one that did
  // not has ended the run already); else one line saying what was not verified.
  bool Verifies() const {
    if (!options_.verify) return true;
    if (checks_ == 0) {
      std::fprintf(stderr, QUORVANE_CAPTURE_NAME ": nothing to verify: the input holds no checks\n");
      return false;
    }
    const std::uint64_t held = replaying_->ChecksHeld();
    if (held < checks_) {
      std::fprintf(stderr,
                   QUORVANE_CAPTURE_NAME ": not verified: %" PRIu64 " of the input's %" PRIu64
                                         " checks held, and the run ended after pass %" PRIu64 " of %" PRIu64
                                         ", before the others\n",
                   held, checks_, replaying_->PassesReplayed(), passes_);
      return false;
    }
    return true;
  }

  // After the state lines of the frames that were shown, the reason that the run ends.
  int Fail() const {
    Quiet();
    support::FlushStandardOutput(QUORVANE_CAPTURE_NAME);
    std::fprintf(stderr, QUORVANE_CAPTURE_NAME ": not enough memory for %s\n", backend_->Shortage());
    return 1;
  }

  // What follows the run makes way for a line on stderr.
  void Quiet() const {
    if (options_.observer.beforeMessage != nullptr) options_.observer.beforeMessage(options_.observer.context);
  }

  int Finish() const {
    if (Short()) return Fail();
    Quiet();
    if (!support::FlushStandardOutput(QUORVANE_CAPTURE_NAME)) return 1;
    // A run that was to be verified and was not writes nothing.
    if (!Verifies()) return 1;
    if (options_.observer.finished != nullptr && !options_.observer.finished(options_.observer.context)) return 1;
    if (options_.verify) {
      std::fprintf(stderr, QUORVANE_CAPTURE_NAME ": %" PRIu64 " of the input's %" PRIu64 " checks held\n",
                   replaying_->ChecksHeld(), checks_);
    }
    if (options_.out.empty()) return 0;
    const std::uint32_t width = backend_->ScreenWidth();
    const std::uint32_t height = backend_->ScreenHeight();
    if (width == 0 || height == 0) {
      std::fprintf(stderr,
                   QUORVANE_CAPTURE_NAME ": nothing to write to %s: the client area shows no picture\n",
                   support::Quoted(options_.out).c_str());
      return 1;
    }
    const std::uint32_t depth = backend_->DisplayBitsPerPixel();
    const std::uint32_t pitch = width * (depth / 8);
    std::string error;
    if (!writePicture_(options_.out.c_str(), width, height, depth, backend_->Screen().data(), pitch,
                       platform::DisplayPalette().data(), &error)) {
      std::fprintf(stderr, QUORVANE_CAPTURE_NAME ": %s\n", error.c_str());
      return 1;
    }
    return 0;
  }

  const replay::RunSettings& options_;
  replay::PictureWriter writePicture_;
  platform::HeadlessBackend* backend_;
  replay::ReplayingBackend* replaying_ = nullptr;
  std::uint64_t pumps_ = 0;
  std::uint64_t clockStart_ = 0;
  std::uint64_t checks_ = 0;  // in the whole input
  std::uint64_t passes_ = 0;  // in the whole input
  replay::ShownTime shownTime_{1, false};
};

void BeginPass(void* run, std::uint64_t) { static_cast<CaptureRun*>(run)->BeginPass(); }

void Departed(void* run, std::uint64_t pass, double seconds, replay::ReplayingBackend::Departure how) {
  static_cast<CaptureRun*>(run)->Departed(pass, seconds, how);
}

}  // namespace

namespace replay {

int Replay(const RunSettings& options, const Script& script, PictureWriter writePicture) {
  platform::HeadlessBackend::Settings settings;
  settings.width = options.width;
  settings.height = options.height;
  settings.bitsPerPixel = options.bitsPerPixel;
  settings.frameCostMicroseconds = options.frameCostMicroseconds;
  if (script.recorded) {
    settings.width = script.window.area.width;
    settings.height = script.window.area.height;
    settings.x = script.window.area.x;
    settings.y = script.window.area.y;
    settings.bitsPerPixel = script.window.bitsPerPixel;
  }
  static platform::HeadlessBackend backend(settings);
  static CaptureRun run(options, writePicture, &backend);
  static ReplayingBackend replaying(&backend, script, ReplayingBackend::Pace::kNone,
                                    {.context = &run, .beginPass = &BeginPass, .departed = &Departed});
  run.Replay(&replaying, script);
  platform::InstallBackend(&replaying);

  char commandLine[] = "";
  const int status = WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWDEFAULT);
  if (status != 0) return status;
  return run.EndAfterQuit();
}

}  // namespace replay
