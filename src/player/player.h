#pragma once
// A player of a recorded run: where it stands is a pass of the recording, and what it shows there is
// the picture that the capture tool writes after that pass, however the player got there (playing,
// seeking either way, stepping, playing backwards). A program (the window, the page) hands it the
// real time gone by and the user's controls, shows its picture and its position, and lets it build
// its index of checkpoints while idle. It knows nothing of windows or pages.
//
// The player runs the demo (replay::Run), one run per process: it seeks by putting the run back to
// the latest checkpoint at or before the pass and running it forwards from there. The checkpoints
// are taken one every kCheckpointSpacing passes as the run first gets there: while it plays, while
// it seeks forwards past them, and in Work. Only the pass to be shown is drawn: the others, run
// for the state that they leave (the index, the way to a seek's pass), run unseen
// (replay::Run::StepUnseen), which draws those whose checks compare the picture. Every check of
// the recording is compared whenever its pass is run forwards; the first departure stops the
// playback there with the capture tool's line, and no pass after the one before it is ever shown.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/pixels/frame.h"
#include "player/checkpoint_index.h"
#include "player/pass_times.h"
#include "player/position_text.h"
#include "replay/run.h"
#include "replay/script.h"

namespace player {

// How a playback starts: at the pass at `atSeconds`, playing or paused.
struct StartOptions {
  double atSeconds = 0;
  bool paused = false;
};

class Player final : private replay::RunObserver {
 public:
  // Passes between two checkpoints: a seek runs at most this many passes after putting the run back.
  // At 28 µs a pass drawn at 800 x 600 and about 9 µs unseen (twice that on a slower day or
  // machine), a seek or a backward frame costs under 1 ms (2 ms); an hour's checkpoints, at a
  // hundred passes a second, are some 5,600 of about 1.5 KB, 8 MB (docs/performance.md).
  static constexpr std::uint64_t kCheckpointSpacing = 64;
  // The speed is 2 to the power of a step from kSlowest to kFastest: 1/8 to 8 times.
  static constexpr int kSlowest = -3;
  static constexpr int kFastest = 3;

  // Sets the recording's run up in the current working directory, which holds the demo's bitmaps,
  // and shows the first pass to show. Null, with one line in `error`, for a script that is no
  // recording, a recording without passes or longer than PassTimes::kMostPasses, or one whose
  // run ends in its set-up. The recording must outlive the player.
  static std::unique_ptr<Player> Open(const replay::Script& recording, const StartOptions& start,
                                      std::string* error);
  ~Player() = default;
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  // The real time gone by since the last call: a playing player moves on by it times the speed,
  // forwards or backwards, and shows the pass due. At either end it pauses. Returns the long gap
  // that playing forwards went over, for the program to say, or null.
  const PassTimes::LongGap* Advance(std::uint64_t realMicroseconds);
  // Builds the index for about `budgetMicroseconds` when the program is idle. True while there is
  // more to build.
  bool Work(std::uint64_t budgetMicroseconds);

  // The controls.
  void TogglePause() { paused_ = !paused_; }
  void SetPaused(bool paused) { paused_ = paused; }
  // To the pass at the position's time plus `seconds` (minus, when negative).
  void SeekBy(double seconds);
  void SeekToSeconds(double seconds);
  // To the pass at that fraction of the run's time, from 0 to 1 (a progress bar, the digit keys).
  void SeekToFraction(double fraction);
  void First() { SeekToPass(1); }
  void Last() { SeekToPass(times_.Passes()); }
  // One pass forwards or backwards, and pause.
  void StepForward();
  void StepBack();
  void Faster();
  void Slower();
  void ToggleBackwards() { backwards_ = !backwards_; }

  // The picture of the pass shown (rows without padding, the depth of the recording; in the
  // display's palette at 8 bits); empty when no pass can be shown.
  platform::Frame Picture() const;
  // Where the player stands.
  Position Where() const;
  std::uint64_t Pass() const { return shown_; }
  // The playback's own time, in shown microseconds: between the pass shown and the next while
  // playing, which a progress bar may follow smoothly.
  double PlaybackMicroseconds() const { return clock_; }
  std::uint64_t Passes() const { return times_.Passes(); }
  const PassTimes& Times() const { return times_; }
  bool Paused() const { return paused_; }
  bool Backwards() const { return backwards_; }
  int SpeedStep() const { return speedStep_; }
  // Whether the playback has been stopped by a departure from the recording, and the line that says
  // it (the capture tool's, without its name).
  bool StoppedByDeparture() const { return stoppedByDeparture_; }
  const std::string& DepartureLine() const { return departureLine_; }
  // Whether the index is whole: the run has been to its end, or to its departure.
  bool Indexed() const { return indexed_; }
  std::uint64_t Checkpoints() const { return index_.Count(); }
  // What the player keeps to seek: the checkpoints with their pictures, the passes' times, the
  // picture shown.
  std::size_t KeptBytes() const;

 private:
  Player(const replay::Script& recording, replay::RunSettings settings);
  bool FrameShown(const platform::Frame& frame, std::uint64_t pass, std::uint64_t microseconds) override;
  bool TakesDeparture(const std::string& line) override;
  // Shows the pass, within the passes that can be shown, putting the run back when it must.
  void SeekToPass(std::uint64_t pass);
  void Show(std::uint64_t pass);
  // Runs one pass, drawn or unseen, taking the checkpoint due there; false once the run has ended.
  bool StepRun(bool drawn);
  // Takes the checkpoint due where the run stands; false when the run ended on the way.
  bool TakeCheckpoint();
  // The run has ended: the index is whole, and the passes that can be shown are known.
  void RunEnded();

  PassTimes times_;
  CheckpointIndex index_;
  replay::Run run_;
  std::vector<std::uint8_t> picture_;
  std::uint32_t width_ = 0;
  std::uint32_t height_ = 0;
  std::uint32_t bitsPerPixel_ = 8;
  std::uint64_t shown_ = 0;   // 0 before the first pass is shown, or when none can be
  std::uint64_t wanted_ = 0;  // the pass whose frame the run's report copies
  std::uint64_t limit_ = 0;   // the last pass that can be shown
  double clock_ = 0;          // the playback's time, in shown microseconds
  int speedStep_ = 0;
  bool paused_ = false;
  bool backwards_ = false;
  bool departed_ = false;
  bool stoppedByDeparture_ = false;
  bool indexed_ = false;
  std::string departureLine_;
};

}  // namespace player
