#include "replay/run.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "app/main_loop.h"
#include "app/scene.h"
#include "display/dx_window.h"
#include "platform/pixels/pixel_format.h"
#include "platform/screen/unseen_drawing.h"
#include "support/printable_text.h"
#include "support/program_identity.h"
#include "support/standard_streams.h"
#include "worm/steering_input.h"
#include "worm/worm.h"

namespace replay {
namespace {

// The headless window system of the run: the settings' client area, depth and frame cost, or the
// window that a recording was made in.
platform::HeadlessBackend::Settings WindowSystem(const RunSettings& run, const Script& script) {
  platform::HeadlessBackend::Settings settings;
  settings.width = run.width;
  settings.height = run.height;
  settings.bitsPerPixel = run.bitsPerPixel;
  settings.frameCostMicroseconds = run.frameCostMicroseconds;
  if (script.recorded) {
    settings.width = script.window.area.width;
    settings.height = script.window.area.height;
    settings.x = script.window.area.x;
    settings.y = script.window.area.y;
    settings.bitsPerPixel = script.window.bitsPerPixel;
  }
  return settings;
}

// Whether an event may change where the window is or how large: what decides whether a frame is
// shown at all.
bool MovesOrSizes(const platform::Event& event) {
  switch (event.kind) {
    case platform::EventKind::Moved:
    case platform::EventKind::Resized:
    case platform::EventKind::Minimized:
    case platform::EventKind::Restored:
      return true;
    default:
      return false;
  }
}

// Prints the state line of the pass, with its newline, through `print` (printf, or snprintf into a
// buffer: at most 14 numbers of at most 24 characters each and the names, well within 512 bytes).
template <typename Print>
int PrintStateLine(std::uint64_t pass, Print print) {
  const Worm& worm = *g_worm;
  const DXWindow& window = *g_window;
  return print("{\"frame\":%" PRIu64
               ",\"x\":%.17g,\"y\":%.17g,\"speed\":%.17g,\"heading\":%.17g,\"turnRate\":%.17g,"
               "\"cameraX\":%" PRIu32 ",\"cameraY\":%" PRIu32 ",\"viewX\":%" PRIu32 ",\"viewY\":%" PRIu32
               ",\"segments\":%" PRId32 ",\"speedChange\":%.17g,\"turnChange\":%.17g,\"average\":%.17g}\n",
               pass, worm.x, worm.y, worm.speed, worm.heading, worm.turnRate, window.cameraX, window.cameraY,
               window.viewX, window.viewY, static_cast<std::int32_t>(worm.segments.count), g_speedChange,
               g_turnChange, static_cast<double>(g_averageFrameTime));
}

}  // namespace

std::size_t RunCheckpoint::Bytes() const {
  std::size_t bytes = sizeof *this + picture.capacity();
  bytes += demo.worms.capacity() * sizeof(WormState);
  for (const WormState& worm : demo.worms) bytes += worm.segments.capacity() * sizeof(WormSegment);
  bytes += windows.windows.capacity() * sizeof(platform::WindowServicesState::Place);
  bytes += windows.queue.ends.capacity() * sizeof(MSG) +
           windows.queue.waiting.capacity() * sizeof(platform::MessageQueue::Waiting);
  const Pass& pass = replay.player.Current();
  bytes +=
      pass.events.capacity() * sizeof(platform::Event) + pass.readings.capacity() * sizeof(std::uint64_t);
  return bytes;
}

Run::Run(const RunSettings& settings, const Script& script, PictureWriter writePicture, RunObserver* observer)
    : settings_(settings),
      script_(script),
      writePicture_(writePicture),
      observer_(observer),
      headless_(WindowSystem(settings, script)),
      replaying_(&headless_, script, ReplayingBackend::Pace::kNone, this),
      shownTime_(replaying_.ClockFrequency(), script.recorded) {
  // The demo's objects are the process's globals: a second demo while one lives would take them.
  if (g_window != nullptr) {
    std::fputs(QUORVANE_CAPTURE_NAME ": a run began while another demo still lived\n", stderr);
    std::abort();
  }
  platform::ResetWindowServices();
  platform::InstallBackend(&replaying_);
  int status = 0;
  message_ = SetUpDemo(&status);
  if (message_ == nullptr) {
    if (status != 0) {
      End(status);
    } else {
      EndAfterQuit();
    }
    return;
  }
  // The run's clock counts from here, where the first pass begins.
  clockStart_ = replaying_.ClockCount();
}

Run::~Run() {
  ReleaseDemo();
  platform::ResetWindowServices();
  platform::InstallBackend(nullptr);
}

bool Run::Step() {
  if (ended_) return false;
  const bool goesOn = RunPass(message_);
  ++passes_;
  if (!goesOn) {
    EndAfterQuit();
    return false;
  }
  // The check that follows the pass is compared first: a departure ends the run before its frame
  // is reported.
  replaying_.CheckPass();
  if (ended_) return false;
  // A frame that could not be shown is not what the demo would show: the run ends there.
  if (Short()) {
    End(Fail());
    return false;
  }
  if (!ReportFrame()) {
    End(1);
    return false;
  }
  if (passes_ == settings_.frames) {
    End(Finish());
    return false;
  }
  return true;
}

bool Run::StepUnseen() {
  if (!script_.recorded || replaying_.NextPassChecked() || passes_ + 1 == settings_.frames) return Step();
  // Off again however the pass ends, a failure to get memory included: a later pass is seen.
  struct Unseen {
    Unseen() { platform::SetDrawingUnseen(true); }
    ~Unseen() { platform::SetDrawingUnseen(false); }
    Unseen(const Unseen&) = delete;
    Unseen& operator=(const Unseen&) = delete;
  } unseen;
  return Step();
}

void Run::End(int status) {
  ended_ = true;
  status_ = status;
}

void Run::EndAfterQuit() {
  if (Short()) return End(Fail());
  if (passes_ > 0 && !ReportFrame()) return End(1);
  // A recorded demo that went on after the pass where this one quit departed from it there.
  replaying_.DemoEnded();
  if (ended_) return;
  End(Finish());
}

// The replay is not the recorded run: one line after the state lines so far, and the run ends at
// once, writing nothing.
void Run::Departed(std::uint64_t pass, double seconds, ReplayingBackend::Departure how) {
  if (ended_) return;
  char line[256];
  std::snprintf(line, sizeof line,
                "the replay departed from the recording after pass %" PRIu64 " (%.3f s recorded): ", pass,
                seconds);
  const std::string said = line + DepartureText(how, script_.Passes() - pass);
  if (observer_ == nullptr || !observer_->TakesDeparture(said)) {
    Quiet();
    support::FlushStandardOutput(QUORVANE_CAPTURE_NAME);
    std::fprintf(stderr, QUORVANE_CAPTURE_NAME ": %s\n", said.c_str());
  }
  End(1);
}

bool Run::ReportFrame() {
  // The run's own clock, the recorded one or the virtual one of a script, as a playback shows it.
  shownTime_.PassBegins(replaying_.ClockCount() - clockStart_);
  // A clip's passes before its first run unseen.
  if (passes_ < settings_.firstReported) return true;
  if (observer_ != nullptr) {
    const std::uint32_t depth = headless_.DisplayBitsPerPixel();
    const platform::Frame shown{headless_.ScreenDrawn() ? headless_.Screen().data() : nullptr,
                                headless_.ScreenWidth() * (depth / 8), headless_.ScreenWidth(),
                                headless_.ScreenHeight(), depth};
    if (!observer_->FrameShown(shown, passes_, shownTime_.Microseconds())) return false;
  }
  if (settings_.state) {
    PrintStateLine(passes_,
                   [](const char* format, auto... values) { return std::printf(format, values...); });
  }
  return true;
}

std::string Run::StateLine() const {
  char line[512];
  const int length = PrintStateLine(passes_, [&line](const char* format, auto... values) {
    return std::snprintf(line, sizeof line, format, values...);
  });
  return std::string(line, static_cast<std::size_t>(length) - 1);
}

// With --verify, whether every check of the input was reached, each having held (one that did not
// has ended the run already); else one line saying what was not verified.
bool Run::Verifies() const {
  if (!settings_.verify) return true;
  if (script_.Checks() == 0) {
    std::fprintf(stderr, QUORVANE_CAPTURE_NAME ": nothing to verify: the input holds no checks\n");
    return false;
  }
  const std::uint64_t held = replaying_.ChecksHeld();
  if (held < script_.Checks()) {
    std::fprintf(stderr,
                 QUORVANE_CAPTURE_NAME ": not verified: %" PRIu64 " of the input's %" PRIu64
                                       " checks held, and the run ended after pass %" PRIu64 " of %" PRIu64
                                       ", before the others\n",
                 held, script_.Checks(), replaying_.PassesReplayed(), script_.Passes());
    return false;
  }
  return true;
}

// After the state lines of the frames that were shown, the reason that the run ends.
int Run::Fail() const {
  Quiet();
  support::FlushStandardOutput(QUORVANE_CAPTURE_NAME);
  std::fprintf(stderr, QUORVANE_CAPTURE_NAME ": not enough memory for %s\n", headless_.Shortage());
  return 1;
}

// What follows the run makes way for a line on stderr.
void Run::Quiet() const {
  if (observer_ != nullptr) observer_->BeforeMessage();
}

int Run::Finish() const {
  if (Short()) return Fail();
  Quiet();
  if (!support::FlushStandardOutput(QUORVANE_CAPTURE_NAME)) return 1;
  // A run that was to be verified and was not writes nothing.
  if (!Verifies()) return 1;
  if (observer_ != nullptr && !observer_->Finished()) return 1;
  if (settings_.verify) {
    std::fprintf(stderr, QUORVANE_CAPTURE_NAME ": %" PRIu64 " of the input's %" PRIu64 " checks held\n",
                 replaying_.ChecksHeld(), script_.Checks());
  }
  if (settings_.out.empty()) return 0;
  const std::uint32_t width = headless_.ScreenWidth();
  const std::uint32_t height = headless_.ScreenHeight();
  if (width == 0 || height == 0) {
    std::fprintf(stderr, QUORVANE_CAPTURE_NAME ": nothing to write to %s: the client area shows no picture\n",
                 support::Quoted(settings_.out).c_str());
    return 1;
  }
  const std::uint32_t depth = headless_.DisplayBitsPerPixel();
  const std::uint32_t pitch = width * (depth / 8);
  std::string error;
  if (!writePicture_(settings_.out.c_str(), width, height, depth, headless_.Screen().data(), pitch,
                     platform::DisplayPalette().data(), &error)) {
    std::fprintf(stderr, QUORVANE_CAPTURE_NAME ": %s\n", error.c_str());
    return 1;
  }
  return 0;
}

bool Run::NextPassMayShowNone(const ReplayingBackend::Position& replay) const {
  // A pass that showed no frame left an older picture shown, which later passes may keep showing.
  if (!replay.presented) return true;
  if (replay.ended) return false;
  // Otherwise the next pass shows a frame of its own, replacing the whole picture, unless its events
  // move, size or minimise the window.
  Script::Player player = replay.player;
  const Pass* next = player.Next();
  if (next == nullptr) return false;
  for (const platform::Event& event : next->events)
    if (MovesOrSizes(event)) return true;
  return false;
}

RunCheckpoint Run::Save() {
  ReplayingBackend::Position replay = replaying_.Save();
  const bool keepsPicture = NextPassMayShowNone(replay);
  return RunCheckpoint{.demo = message_ != nullptr ? keeper_.Take() : DemoState{},
                       .windows = platform::SaveWindowServices(),
                       .replay = std::move(replay),
                       .clockMicroseconds = headless_.ClockCount(),
                       .keepsPicture = keepsPicture,
                       .picture = keepsPicture ? headless_.Screen() : std::vector<std::uint8_t>{},
                       .pictureWidth = keepsPicture ? headless_.ScreenWidth() : 0,
                       .pictureHeight = keepsPicture ? headless_.ScreenHeight() : 0,
                       .passes = passes_,
                       .shownTime = shownTime_,
                       .ended = ended_,
                       .status = status_};
}

void Run::Restore(const RunCheckpoint& checkpoint) {
  if (message_ != nullptr) keeper_.PutBack(checkpoint.demo);
  platform::RestoreWindowServices(checkpoint.windows);
  replaying_.Restore(checkpoint.replay);
  if (checkpoint.keepsPicture) {
    const std::uint32_t depth = headless_.DisplayBitsPerPixel();
    headless_.Present(platform::Frame{checkpoint.picture.data(), checkpoint.pictureWidth * (depth / 8),
                                      checkpoint.pictureWidth, checkpoint.pictureHeight, depth});
  }
  headless_.SetClock(checkpoint.clockMicroseconds);
  passes_ = checkpoint.passes;
  shownTime_ = checkpoint.shownTime;
  ended_ = checkpoint.ended;
  status_ = checkpoint.status;
}

}  // namespace replay
