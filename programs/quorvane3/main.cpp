// The process entry of the real demo: reads the command line, installs the SDL backend and hands
// over to WinMain, which the application defines. The application's build compiles this file into
// the demo itself.

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "platform/backends/sdl/sdl_backend.h"
#include "platform/seam/backend.h"
#include "platform/win32/window_services.h"
#include "programs/quorvane3/demo_config.h"
#include "programs/quorvane3/demo_options.h"
#include "programs/quorvane3/screenshot_file.h"
#include "programs/quorvane3/window_player.h"
#include "programs/quorvane3/window_state_file.h"
#include "replay/recording_backend.h"
#include "replay/recording_file.h"
#include "replay/recording_writer.h"
#include "replay/replaying_backend.h"
#include "replay/run_link.h"
#include "replay/script_reader.h"
#include "support/printable_text.h"
#include "support/program_identity.h"
#include "support/signal_handling.h"
#include "support/standard_streams.h"

namespace {

// Prints the text on stdout; a failed write (a full disk, a closed pipe) is an error, exit 1.
int PrintAndExit(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  return support::FlushStandardOutput(QUORVANE_DEMO_NAME) ? 0 : 1;
}

// The signal that asked the demo to stop, or 0.
volatile std::sig_atomic_t g_stopSignal = 0;

// How long the demo may take to end after the signal before it ends without the rest of its
// orderly close: the window system's own handling of a flood of input can hold up a pass for
// minutes, and a signal must end the demo within a fifth of a second all the same.
constexpr long kStopDeadlineNanoseconds = 150'000'000;
timer_t g_stopDeadline{};
bool g_stopDeadlineMade = false;

// The request was to end, and the demo ends: the status is that of a demo closed by its button.
void OnStopDeadline(int) { _exit(0); }

void OnStopSignal(int signal) {
  // A second signal while the demo shuts down ends the process at once, as a shell reports one
  // that a signal ended.
  if (g_stopSignal != 0) _exit(128 + signal);
  g_stopSignal = signal;
  platform::SdlBackend::RequestClose();
  if (g_stopDeadlineMade) {
    itimerspec deadline{};
    deadline.it_value.tv_nsec = kStopDeadlineNanoseconds;
    timer_settime(g_stopDeadline, 0, &deadline, nullptr);
  }
}

// SIGINT, SIGTERM and SIGHUP close the window as its close button does: the loop ends at its next
// pass, ahead of any input that waits, everything is released and the demo exits with status 0;
// should the pass be held up, the deadline (SIGALRM) ends the process with that status. Temporary
// names that a file writer holds are removed first (support/signal_handling.h).
void HandleStopSignals() {
  sigevent expiry{};
  expiry.sigev_notify = SIGEV_SIGNAL;
  expiry.sigev_signo = SIGALRM;
  g_stopDeadlineMade = timer_create(CLOCK_MONOTONIC, &expiry, &g_stopDeadline) == 0;
  support::RespondToSignal(SIGALRM, &OnStopDeadline);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) support::RespondToSignal(signal, &OnStopSignal);
}

// Writes a screenshot into the user's pictures folder, named by the moment it was taken, and says
// in one line where it went or why it could not. Runs on the backend's screenshot thread.
void SaveScreenshot(const std::vector<std::uint8_t>& pixels, std::uint32_t width, std::uint32_t height,
                    std::uint32_t bitsPerPixel) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  const demo::ScreenshotFolder folder = demo::FindScreenshotFolder(
      std::getenv("HOME"), std::getenv("XDG_CONFIG_HOME"), std::getenv("XDG_PICTURES_DIR"));
  if (!folder.fallback.empty()) {
    std::fprintf(stderr,
                 QUORVANE_DEMO_NAME
                 ": no pictures folder (%s): the screenshot goes into the working directory\n",
                 folder.fallback.c_str());
  }
  std::string path;
  std::string error;
  if (demo::SaveScreenshot(folder.path, local, static_cast<int>(now.tv_nsec / 1'000'000), width, height,
                           bitsPerPixel, pixels.data(), width * (bitsPerPixel / 8), &path, &error)) {
    std::fprintf(stderr, QUORVANE_DEMO_NAME ": screenshot saved as %s\n",
                 support::PrintableText(path).c_str());
  } else {
    std::fprintf(stderr, QUORVANE_DEMO_NAME ": cannot save a screenshot: %s\n", error.c_str());
  }
}

// The recording's sink: the file, which says once, when it happens, why it could not take more;
// the demo runs on.
bool WriteRecording(void* file, const char* text, std::size_t size) {
  if (replay::RecordingFile::Write(file, text, size)) return true;
  std::fprintf(stderr, QUORVANE_DEMO_NAME ": %s\n",
               static_cast<replay::RecordingFile*>(file)->Failure().c_str());
  return false;
}

// What a timedemo saw: whether it departed from its recording of `passes` passes. A timedemo that
// departs says so once and plays on; the demo then ends with status 1.
class Playback final : public replay::ReplayingBackend::Listener {
 public:
  explicit Playback(std::uint64_t passes) : passes_(passes) {}
  bool HasDeparted() const { return departed_; }

  void Departed(std::uint64_t pass, double seconds, replay::ReplayingBackend::Departure how) override {
    if (departed_) return;
    departed_ = true;
    std::fprintf(stderr,
                 QUORVANE_DEMO_NAME ": the playback departed from the recording after pass %" PRIu64
                                    " (%.3f s recorded): %s\n",
                 pass, seconds, replay::DepartureText(how, passes_ - pass).c_str());
  }

 private:
  std::uint64_t passes_;
  bool departed_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  support::ReserveStandardDescriptors();
  // A write past a limit on the size of files (ulimit -f) fails with EFBIG instead of ending the
  // demo: the screenshot or the recording says why it failed, and the demo runs on. Ignored, it is
  // passed over by the clean-ups of the file writers, whichever of them comes first.
  support::IgnoreSignal(SIGXFSZ);

  // As the first argument: only say whether the rest would run the demo, printing nothing: status
  // 0 when they would, 1 when they ask for help or the version or are a misuse, which the demo
  // answers when run with them. The installed launcher asks this before it touches the disk.
  const bool checkOnly = argc > 1 && std::strcmp(argv[1], "--check-arguments") == 0;
  // As the first two arguments, from the installed launcher: the directory to run in, which holds
  // the bitmaps (and takes the log). The files that the arguments after it name stay the caller's:
  // a relative one is taken from the directory that the demo was started in.
  const char* runIn = !checkOnly && argc > 2 && std::strcmp(argv[1], "--run-in") == 0 ? argv[2] : nullptr;
  const int first = checkOnly ? 2 : runIn != nullptr ? 3 : 1;
  demo::DemoCommandLine command = demo::ParseDemoCommandLine(argc - first, argv + first);
  if (checkOnly) return command.request == demo::DemoRequest::Run ? 0 : 1;

  // Help, the version and a misuse are answered before anything else: no window, no file.
  switch (command.request) {
    case demo::DemoRequest::Help:
      return PrintAndExit(demo::kDemoHelp);
    case demo::DemoRequest::Version:
      return PrintAndExit(support::VersionLine(QUORVANE_DEMO_NAME) + "\n");
    case demo::DemoRequest::PrintConfig:
      return PrintAndExit(demo::DefaultConfigText());
    case demo::DemoRequest::Misuse:
      std::fprintf(stderr, QUORVANE_DEMO_NAME ": %s\n%s\n", command.error.c_str(), demo::kDemoUsage);
      return 2;
    case demo::DemoRequest::Run:
      break;
  }
  if (runIn != nullptr) {
    std::string error;
    if (!demo::AnchorFileArguments(&command, &error)) {
      std::fprintf(stderr, QUORVANE_DEMO_NAME ": %s\n", error.c_str());
      return 1;
    }
    if (chdir(runIn) != 0) {
      std::fprintf(stderr, QUORVANE_DEMO_NAME ": cannot run in %s: %s\n", support::Quoted(runIn).c_str(),
                   std::strerror(errno));
      return 1;
    }
  }

  // WinMain takes the arguments as one command line, without the program's name.
  std::string commandLine;
  for (int index = first; index < argc; ++index) {
    if (index > first) commandLine += ' ';
    commandLine += argv[index];
  }
  // A recording to play, from a file or a link, is read whole before the window opens: an input
  // that is not one is refused with one line, as a misuse.
  replay::Script playback;
  if (!command.play.empty()) {
    std::string error;
    replay::ScriptReader reader(&playback);
    if (!replay::ReadFileOrLink(&reader, playback, command.play, &error)) {
      std::fprintf(stderr, QUORVANE_DEMO_NAME ": %s\n", error.c_str());
      return 2;
    }
    if (!playback.recorded) {
      std::fprintf(stderr,
                   QUORVANE_DEMO_NAME ": %s is a script, not a recording: " QUORVANE_CAPTURE_NAME
                                      " --input replays it\n",
                   support::Quoted(command.play).c_str());
      return 2;
    }
    if (!reader.Note().empty()) std::fprintf(stderr, QUORVANE_DEMO_NAME ": %s\n", reader.Note().c_str());
  }
  replay::RecordingFile recordingFile;
  if (!command.record.empty()) {
    std::string error;
    if (!recordingFile.Open(command.record, &error)) {
      std::fprintf(stderr, QUORVANE_DEMO_NAME ": %s\n", error.c_str());
      return 1;
    }
  }

  // The user's keys, which the window takes with its settings (config.keys): each bad line of the
  // config file is named and skipped, and the demo starts whatever the file holds.
  std::vector<std::string> configProblems;
  const std::string configPath =
      !command.config.empty() ? command.config
                              : demo::DefaultConfigPath(std::getenv("HOME"), std::getenv("XDG_CONFIG_HOME"));
  const demo::DemoConfig config =
      configPath.empty() ? demo::DemoConfig{}
                         : demo::ReadDemoConfig(configPath, !command.config.empty(), &configProblems);
  for (const std::string& problem : configProblems)
    std::fprintf(stderr, QUORVANE_DEMO_NAME ": %s\n", problem.c_str());

  platform::SdlBackend::Settings settings = command.settings;
  settings.keys = config.keys;
  // Without --size, --scale or --fullscreen the window opens at the size, place, scale and
  // fullscreen that it was left at; a damaged or foreign file is ignored with one line.
  const demo::WindowStateUse stateUse = demo::WindowStateUseOf(command);
  const std::string statePath = demo::WindowStatePath(std::getenv("HOME"), std::getenv("XDG_STATE_HOME"));
  bool stateRead = false;
  if (stateUse.read && !statePath.empty()) {
    std::string problem;
    if (const std::optional<demo::WindowState> saved = demo::ReadWindowState(statePath, &problem)) {
      settings.width = saved->width;
      settings.height = saved->height;
      settings.scale = saved->scale;
      settings.fullscreen = saved->fullscreen;
      settings.placed = true;
      settings.x = saved->x;
      settings.y = saved->y;
      stateRead = true;
    } else if (!problem.empty()) {
      std::fprintf(stderr, QUORVANE_DEMO_NAME ": %s\n", problem.c_str());
    }
  }
  // Neither --scale nor the file gave a scale: the desktop's.
  settings.desktopScale = !command.settings.scaleChosen && !stateRead;
  settings.screenshot = &SaveScreenshot;
  // A recording made on a larger screen is shown shrunk, in a window that fits this one.
  settings.fitScreen = !command.play.empty();
  if (!command.play.empty() && !command.timedemo) {
    // The player: the demo runs inside it, and the window shows its pictures at their own depth,
    // its progress bar followed by the mouse.
    settings.bitsPerPixel = playback.window.bitsPerPixel;
    settings.pointer = true;
    platform::SdlBackend window(settings);
    HandleStopSignals();
    int result = 1;
    try {
      result = demo::PlayInWindow(window, playback, player::StartOptions{command.atSeconds, command.paused},
                                  "font.bmp");
    } catch (const std::bad_alloc&) {
      std::fputs(QUORVANE_DEMO_NAME ": not enough memory\n", stderr);
      result = 1;
    }
    if (!window.WindowFailure().empty())
      std::fprintf(stderr, QUORVANE_DEMO_NAME ": %s\n", window.WindowFailure().c_str());
    return result;
  }
  platform::SdlBackend backend(settings);
  // The demo runs on the window itself, or through a backend that records the run or plays one.
  replay::RecordingWriter writer(&WriteRecording, &recordingFile);
  replay::RecordingBackend recording(&backend, &writer);
  Playback watch(playback.Passes());
  replay::ReplayingBackend replaying(&backend, playback, replay::ReplayingBackend::Pace::kFastest, &watch);
  platform::Backend* demoBackend = !command.record.empty() ? static_cast<platform::Backend*>(&recording)
                                   : !command.play.empty() ? static_cast<platform::Backend*>(&replaying)
                                                           : &backend;
  platform::InstallBackend(demoBackend);
  HandleStopSignals();
  int result = 1;
  try {
    result = WinMain(GetModuleHandleA(nullptr), nullptr, commandLine.data(), SW_SHOWDEFAULT);
    if (!command.play.empty()) replaying.DemoEnded();
  } catch (const std::bad_alloc&) {
    // The places that can run on without the memory do; anywhere else the demo ends, saying why.
    std::fputs(QUORVANE_DEMO_NAME ": not enough memory\n", stderr);
  }
  platform::InstallBackend(nullptr);
  // The window as it was left, for the next start; a window that never opened leaves the file as
  // it was.
  platform::SdlBackend::Kept kept;
  if (stateUse.write && !statePath.empty() && backend.KeepWindow(&kept)) {
    // Within what the file takes back: a window dragged farther than that comes back centred.
    const auto place = [](std::int32_t value) {
      return std::clamp(value, -demo::kFarthestPlace, demo::kFarthestPlace);
    };
    const auto side = [](std::uint32_t value) {
      return std::clamp<std::uint32_t>(value, 1, platform::kLargestClientSide);
    };
    const demo::WindowState state{side(kept.width), side(kept.height), place(kept.x),
                                  place(kept.y),    kept.scale,        kept.fullscreen};
    std::string error;
    if (!demo::WriteWindowState(statePath, state, &error))
      std::fprintf(stderr, QUORVANE_DEMO_NAME ": %s\n", error.c_str());
  }
  if (!command.record.empty()) {
    // A run that never reached its loop (no window) records nothing, and an earlier file of the
    // name stays as it was. A failure said while the demo ran is not said again.
    std::string error;
    const bool finished = !recording.ReachedAPass() || recording.Finish();
    if (!recordingFile.Close(&error) || !finished) {
      if (!error.empty()) std::fprintf(stderr, QUORVANE_DEMO_NAME ": %s\n", error.c_str());
      if (result == 0) result = 1;
    }
  }
  // The speed of a playback that ran: none when no window could be opened.
  if (command.timedemo && replaying.PassesReplayed() > 0) {
    const double seconds = replaying.RealSeconds();
    const std::uint64_t frames = replaying.PassesReplayed();
    std::printf("%" PRIu64 " frames, %.3f seconds, %.1f frames per second, %.3f ms average drawing time\n",
                frames, seconds, seconds > 0 ? static_cast<double>(frames) / seconds : 0.0,
                frames > 0 ? replaying.RealDrawingSeconds() * 1000.0 / static_cast<double>(frames) : 0.0);
    if (!support::FlushStandardOutput(QUORVANE_DEMO_NAME) && result == 0) result = 1;
    // A speed that is not the whole recording's is no benchmark of it.
    if (replaying.Stopped() && frames < playback.Passes()) {
      std::fprintf(stderr,
                   QUORVANE_DEMO_NAME ": the playback was stopped after pass %" PRIu64 " of %" PRIu64
                                      ", before the recording's end\n",
                   frames, playback.Passes());
      result = 1;
    }
  }
  if (watch.HasDeparted() && result == 0) result = 1;
  // After the set-up's own messages, the reason that no window could be opened.
  if (!backend.WindowFailure().empty())
    std::fprintf(stderr, QUORVANE_DEMO_NAME ": %s\n", backend.WindowFailure().c_str());
  return result;
}
