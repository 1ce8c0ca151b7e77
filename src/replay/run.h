#pragma once
// A run of the demo: its own set-up, scene, loop passes and window procedure over a headless
// backend with a virtual clock, driven by a script or a recording. A program makes a run from the
// settings and the script, steps it pass by pass, hears of every frame through an observer, may
// take a checkpoint of everything that the next passes depend on and put the run back to one, and
// finds its status at the end. The capture tool and the web page's capture mode run it, so both
// give the same state lines and picture.
//
// The demo keeps its state in the process's globals: one run lives at a time, and each starts as
// in a new process (its window services cleared) and releases everything that it made.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/demo_state.h"
#include "platform/backends/headless_backend.h"
#include "platform/pixels/display_palette.h"
#include "platform/seam/backend.h"
#include "platform/win32/window_services.h"
#include "replay/replaying_backend.h"
#include "replay/run_settings.h"
#include "replay/script.h"
#include "replay/shown_time.h"

namespace replay {

// Writes a picture file: the BMP writer or the PNG writer.
using PictureWriter = bool (*)(const char* path, std::uint32_t width, std::uint32_t height,
                               std::uint32_t bitsPerPixel, const std::uint8_t* pixels, std::uint32_t pitch,
                               const platform::PaletteEntry* palette, std::string* error);

// What follows a run besides its state lines and picture: a video, a progress line, a player.
class RunObserver {
 public:
  // After every frame: the client area that it showed, its pass (the first is 1), and the time on
  // the run's clock at which it was complete, in microseconds from the first pass's start (a
  // recording's time as a playback shows it, or a script's virtual time); without pixels when the
  // picture shown was not drawn (Run::StepUnseen). False ends the run with status 1, the observer
  // having said why.
  virtual bool FrameShown(const platform::Frame& frame, std::uint64_t pass, std::uint64_t microseconds) = 0;
  // Once the last frame has been shown, before the picture is written. False as above.
  virtual bool Finished() { return true; }
  // Before the run says anything on stderr.
  virtual void BeforeMessage() {}
  // The replay departed from the recording: the line that says so, without the program's name
  // and newline. True when the observer says it itself; else the run prints it on stderr.
  virtual bool TakesDeparture(const std::string& line) {
    static_cast<void>(line);
    return false;
  }

 protected:
  ~RunObserver() = default;
};

// Everything that a run's next passes depend on, between two passes: the demo's state, the
// windows' places and waiting messages, the replay's place in the script with its clock and
// checks, and the picture shown when the next pass may not draw a new one (a pass that moves,
// sizes or minimises the window, or one after a pass that showed nothing). It goes back into the
// run that it was taken from.
struct RunCheckpoint {
  DemoState demo;
  platform::WindowServicesState windows;
  ReplayingBackend::Position replay;
  std::uint64_t clockMicroseconds = 0;  // the headless backend's clock
  bool keepsPicture = false;
  std::vector<std::uint8_t> picture;  // rows without padding
  std::uint32_t pictureWidth = 0;
  std::uint32_t pictureHeight = 0;
  std::uint64_t passes = 0;
  ShownTime shownTime{1, false};
  bool ended = false;
  int status = 0;

  // The memory that it holds, in bytes, but for the console's lines, which checkpoints share.
  std::size_t Bytes() const;
};

class Run final : private ReplayingBackend::Listener {
 public:
  // Sets the demo up in the current working directory, which holds its bitmaps: over a headless
  // backend of the settings' client area, depth and frame cost, or of the recording's window and
  // clock. A set-up that ends the run (no window, or the demo quit) leaves it ended. The script and
  // the observer, when there is one, must outlive the run.
  Run(const RunSettings& settings, const Script& script, PictureWriter writePicture,
      RunObserver* observer = nullptr);
  // Releases the demo and the window services, and uninstalls the backend.
  ~Run();
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  // Runs the next pass (its events, its frame, the check that follows it), reports its frame, and
  // prints its state line when the settings ask. After the last pass (the settings' frame count,
  // or the one in which the demo quit) the run ends: its picture written, its checks counted, its
  // status set. A departure from a recording, a frame that could not be shown for want of memory
  // or an observer's refusal ends it at once, saying why, with status 1. True while the run goes on.
  bool Step();
  // Runs the next pass as Step does, but unseen (platform/screen/unseen_drawing.h): the fills and
  // copies that make its picture are left out, and its frame is reported without pixels. Its state,
  // its checks' states, its clocks and times and its frames' sizes are those of a pass that is seen.
  // The pass is drawn all the same when its check compares the picture, when it is the last of the
  // settings' frames (whose picture the run writes), and in a script written by hand (which has no
  // checks to say that the passes went as they should).
  bool StepUnseen();
  // Whether the picture shown now came from a pass run unseen: its pixels are not the demo's. A
  // checkpoint that keeps its picture is then not to be taken: the passes before it are to be run
  // again, seen.
  bool PictureUndrawn() const { return !headless_.ScreenDrawn(); }

  bool Ended() const { return ended_; }
  // The exit status, once the run has ended: 0 for a run that went as asked.
  int Status() const { return status_; }
  // The passes run so far.
  std::uint64_t Passes() const { return passes_; }
  // The state line of the last pass, as --state prints it (without its newline).
  std::string StateLine() const;

  // Everything that the next passes depend on. Restore puts the run back there: from then on it
  // runs as it ran from there, pass for pass, frame for frame (the picture shown at the checkpoint
  // itself is not shown again: the next Step shows its own). A checkpoint taken while the picture
  // is undrawn (PictureUndrawn) keeps that undrawn picture.
  RunCheckpoint Save();
  void Restore(const RunCheckpoint& checkpoint);

 private:
  void Departed(std::uint64_t pass, double seconds, ReplayingBackend::Departure how) override;
  void End(int status);
  // The demo has quit by itself after the frame of the last pass run.
  void EndAfterQuit();
  bool ReportFrame();
  bool Short() const { return headless_.Shortage()[0] != '\0'; }
  bool Verifies() const;
  int Fail() const;
  void Quiet() const;
  int Finish() const;
  // Whether the next pass might show no frame, leaving the picture shown now on the screen.
  bool NextPassMayShowNone(const ReplayingBackend::Position& replay) const;

  RunSettings settings_;
  const Script& script_;
  PictureWriter writePicture_;
  RunObserver* observer_;
  platform::HeadlessBackend headless_;
  ReplayingBackend replaying_;
  DemoStateKeeper keeper_;
  MSG* message_ = nullptr;  // the loop's message record; null when the set-up ended the run
  std::uint64_t clockStart_ = 0;
  std::uint64_t passes_ = 0;
  ShownTime shownTime_;
  bool ended_ = false;
  int status_ = 0;
};

}  // namespace replay
