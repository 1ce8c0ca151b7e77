#pragma once
// A backend that replays a script or a recording through the one it wraps: each pass's events come
// from the script, and in a recording every clock reading is the recorded one, so the demo draws
// exactly what it drew then. The wrapped backend shows the frames: the headless one for the
// capture tool, the real window for a timedemo. A recording's checks are compared as the replay
// reaches them.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/seam/forwarding_backend.h"
#include "replay/script.h"

namespace replay {

class ReplayingBackend final : public platform::ForwardingBackend {
 public:
  // How a replay departed from its recording.
  enum class Departure : std::uint8_t {
    kState,    // a check's hash of the demo's state differs
    kPicture,  // a check's hash of the picture differs
    kEnded,    // the demo ended, and the recorded one went on
  };

  // What the replay tells its program.
  class Listener {
   public:
    // The replay departed from the recording after pass `pass`, at `seconds` of the recorded time.
    virtual void Departed(std::uint64_t pass, double seconds, Departure how) = 0;

   protected:
    ~Listener() = default;
  };

  // How a recording is played.
  enum class Pace : std::uint8_t {
    kNone,     // the capture tool: no waiting at all, on the wrapped backend's own clock
    kFastest,  // a timedemo in a real window: as fast as the machine allows
  };

  // The listener, when there is one, must outlive the replay.
  ReplayingBackend(platform::Backend* inner, const Script& script, Pace pace, Listener* listener);

  // Where a replay without pace (Pace::kNone) stands between two passes: everything that its next
  // passes depend on. A position goes back into the replay that it was taken from.
  struct Position {
    Script::Player player;
    bool passUnderWay = false;
    std::size_t nextEvent = 0;
    std::size_t nextReading = 0;
    std::uint64_t clock = 0;
    std::uint64_t passes = 0;
    std::uint64_t checksHeld = 0;
    std::uint64_t pictureHash = 0;
    std::uint64_t recordedStart = 0;
    bool presented = false;
    bool passChecked = false;
    bool ended = false;
    bool demoEnded = false;
  };
  Position Save() const;
  void Restore(const Position& position);

  // Passes replayed, checks that held, and for a played recording the real seconds and the real
  // drawing time (between the first and last clock readings of each pass) spent on them.
  std::uint64_t PassesReplayed() const { return passes_; }
  std::uint64_t ChecksHeld() const { return checksHeld_; }
  double RealSeconds() const;
  double RealDrawingSeconds() const;
  // The recorded time from the first pass's start to the clock's last reading, in seconds.
  double RecordedSeconds() const;
  // True once the player asked to stop (Escape or the window's close) before the recording ended.
  bool Stopped() const { return stopped_; }
  // Whether a check follows the pass that the replay takes next: its picture is compared, so a
  // program that draws passes unseen draws that one.
  bool NextPassChecked() const { return !stopped_ && !ended_ && player_.NextChecked(); }
  // Compares the check that follows the pass under way, once; called at the next pass's start, by
  // DemoEnded, and by a program that runs the passes one at a time, after each.
  void CheckPass();
  // Called by the program once the demo has ended, before its own last words: compares the last
  // pass's check, and a recording that goes on after that pass (unless the player stopped the
  // playback) is a departure.
  void DemoEnded();

  bool OpenWindow(const char* title, std::uint32_t width, std::uint32_t height,
                  platform::ClientArea* area) override;
  void ShowWindow(bool show) override;
  void BeginEventPump() override;
  bool PollEvent(platform::Event* event) override;
  bool Present(const platform::Frame& frame) override;
  std::uint32_t DisplayBitsPerPixel() const override;
  std::uint64_t ClockFrequency() const override;
  std::uint64_t ClockCount() const override;
  void SleepMilliseconds(std::uint32_t milliseconds) override;

 private:
  bool Playing() const { return pace_ != Pace::kNone; }
  std::uint64_t RealCount() const;
  // Takes the wrapped window's own events: Escape or a close stops the playback, and a new size
  // of the window is followed.
  void WatchPlayer();
  // Shows the frame in the wrapped window: a playback shows it whole, shrunk to fit the window.
  // Returns what the wrapped window's present says.
  bool Show(const platform::Frame& frame);

  const Script& script_;
  Script::Player player_;
  Pace pace_;
  Listener* listener_;
  const Pass* pass_ = nullptr;  // the pass under way, or null
  std::size_t nextEvent_ = 0;
  mutable std::size_t nextReading_ = 0;
  mutable std::uint64_t clock_ = 0;  // the recorded counter after the readings handed out so far
  std::uint64_t passes_ = 0;
  std::uint64_t checksHeld_ = 0;
  std::uint64_t pictureHash_ = 0;  // of the last frame presented in the pass under way
  bool presented_ = false;
  // Playback: the real clock, and the stop.
  std::uint64_t realStart_ = 0;
  std::uint64_t recordedStart_ = 0;
  mutable std::uint64_t realDrawing_ = 0;
  mutable std::uint64_t realLastRead_ = 0;
  mutable bool passRead_ = false;
  bool passChecked_ = false;
  const std::vector<std::uint64_t> noReadings_;
  platform::ClientArea window_;       // the wrapped window's, in a playback
  std::vector<std::uint8_t> shrunk_;  // the last frame shown shrunk
  bool stopped_ = false;
  bool ended_ = false;  // every pass of the script has been handed out
  bool closeSent_ = false;
  bool demoEnded_ = false;
};

// How a departure reads in the programs' lines: what differs, or that the recording goes on for
// `passesLeft` more passes.
std::string DepartureText(ReplayingBackend::Departure how, std::uint64_t passesLeft);

}  // namespace replay
