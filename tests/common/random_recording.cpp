/*
 * Builds random input scripts and turns a script into a recording of the demo. RecordDemo parses
 * the script, plays it through a chain of backends while the demo runs, collects the recording as
 * text in memory, and parses that text into the caller's script. The jitter comes from a seeded
 * generator of its own, apart from the one that RandomScript draws on.
 */
#include "random_recording.h"

#include "app/main_loop.h"
#include "app/scene.h"
#include "platform/backends/headless_backend.h"
#include "platform/seam/forwarding_backend.h"
#include "platform/win32/window_services.h"
#include "replay/recording_backend.h"
#include "replay/recording_writer.h"
#include "replay/replaying_backend.h"
#include "replay/script_reader.h"

namespace test_common {
namespace {

// The headless backend on a clock that jitters by a few microseconds, as a machine's does, so that
// the drawing times and the pacing that follows them differ from pass to pass.
class JitteryClock final : public platform::ForwardingBackend {
 public:
  JitteryClock(platform::Backend& inner, std::uint32_t seed) : ForwardingBackend(inner), random_(seed) {}

  bool Present(const platform::Frame& frame) override {
    const bool takesChanges = ForwardingBackend::Present(frame);
    // At 1000000 counts a second, a frame costs 150 to 1049 microseconds.
    now_ += 150 + random_() % 900;
    return takesChanges;
  }
  std::uint64_t ClockFrequency() const override { return 1000000; }
  // Each reading moves the clock on by 0 to 3 microseconds, so it never runs backwards; the method
  // is const, hence the mutable members.
  std::uint64_t ClockCount() const override { return now_ += random_() % 4; }
  void SleepMilliseconds(std::uint32_t milliseconds) override {
    // A sleep overshoots by up to 699 microseconds: 10 milliseconds add 10000 to 10699.
    now_ += milliseconds * 1000 + random_() % 700;
  }

 private:
  mutable std::mt19937 random_;
  mutable std::uint64_t now_ = 987654321;
};

bool KeepText(void* context, const char* text, std::size_t size) {
  static_cast<std::string*>(context)->append(text, size);
  return true;
}

}  // namespace

std::string RandomScript(std::mt19937& random, int passes) {
  const char* const keys[] = {"left", "right", "up", "down"};
  auto pick = [&random](int count) { return static_cast<int>(random() % static_cast<std::uint32_t>(count)); };
  std::string script;
  while (passes > 0) {
    const int choice = pick(100);
    std::string token;
    if (choice < 35) {
      const int count = 1 + pick(30);
      token = std::to_string(count) + "*.";
      // A run of count idle passes is one token; the loop's end takes off the last pass. The final
      // run is not cut short, so a script can exceed the number asked for by up to 29 passes.
      passes -= count - 1;
    } else if (choice < 70) {
      token = std::string(1, "+~-"[pick(3)]) + keys[pick(4)];
    } else if (choice < 78) {
      // The limit is drawn anew at every test, so the flood has at least 3 events and at most 8.
      for (int event = 0; event < 3 + pick(6); ++event) {
        if (event > 0) token += ';';
        token += std::string(1, "+~-"[pick(3)]) + keys[pick(4)];
      }
    } else if (choice < 86) {
      token =
          "size:" + std::to_string(pick(4) == 0 ? 0 : 1 + pick(200)) + "x" + std::to_string(1 + pick(150));
    } else if (choice < 90) {
      token = pick(2) == 0 ? "minimize" : "restore";
    } else if (choice < 94) {
      // One move in three goes to 40000 or beyond, more than a signed 16-bit coordinate can hold.
      token = "move:" + std::to_string(pick(3) == 0 ? 40000 + pick(20000) : pick(500)) + "," +
              std::to_string(pick(300));
    } else {
      token = pick(2) == 0 ? "hide" : "show";
    }
    script += token + ' ';
    --passes;
  }
  return script;
}

bool RecordDemo(const std::string& scriptText, const RecordingMachine& machine, replay::Script* recording,
                std::string* error) {
  replay::Script script;
  if (!replay::ScriptReader(&script).ReadText("random.txt", scriptText, error)) return false;
  std::string text;
  bool started = false;
  bool finished = false;
  {
    platform::ResetWindowServices();
    platform::HeadlessBackend headless(
        {.width = machine.width, .height = machine.height, .bitsPerPixel = machine.bitsPerPixel});
    JitteryClock clock(headless, machine.seed);
    // Calls pass from the recorder to the script player, then the jittery clock, then the headless
    // backend. Each layer is declared after the one it is given, so it is destroyed before it.
    replay::ReplayingBackend scripted(&clock, script, replay::ReplayingBackend::Pace::kNone, nullptr);
    replay::RecordingWriter writer(&KeepText, &text);
    replay::RecordingBackend recorder(&scripted, &writer);
    platform::InstallBackend(&recorder);
    // The demo's passes as WinMain runs them, for as many as the script describes.
    int status = 0;
    MSG* message = SetUpDemo(&status);
    started = message != nullptr;
    // Ends at the script's last pass or as soon as RunPass returns false; a failed set-up runs no
    // pass.
    for (std::uint64_t pass = 0; message != nullptr && pass < script.Passes() && RunPass(message); ++pass) {
    }
    finished = recorder.Finish();
    // The demo is released while the recorder is still installed, and also when its set-up failed.
    ReleaseDemo();
    platform::ResetWindowServices();
    platform::InstallBackend(nullptr);
  }
  if (!started || !finished) {
    *error = started ? "the recording could not be written" : "the demo did not start";
    return false;
  }
  *recording = replay::Script();
  return replay::ScriptReader(recording).ReadText("random.rec", text, error);
}

}  // namespace test_common
