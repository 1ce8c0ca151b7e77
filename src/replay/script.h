#pragma once
// A run of the demo as input: what the window system delivered in each pass of the main loop and,
// for a recording, every clock reading that the demo took and checks of what it showed. Hand-written
// scripts and recordings made in the window or the page are the same thing in memory; the text of
// both is described in docs/recording.md and read by ScriptReader.
//
// It is kept in a compact form: every run of equal passes as a few bytes, so "100000*." and a
// hundred thousand "." tokens cost the same, and a script never takes much more memory than its
// file's size.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/seam/backend.h"

namespace replay {

// The most passes a script may describe in all.
inline constexpr std::uint64_t kMostPasses = std::uint64_t{1} << 40;
// The largest script, in bytes, of all input files together.
inline constexpr std::uint64_t kLargestScriptBytes = std::uint64_t{64} << 20;

// Short hashes of the demo's state and of the picture that it presented last, taken after a pass.
struct Check {
  std::uint64_t state = 0;
  std::uint64_t picture = 0;
  bool operator==(const Check&) const = default;
};

// What a recording says of the window that it was made in: where its client area opened, the
// display's depth and the frequency of the clock that the demo read.
struct RecordedWindow {
  platform::ClientArea area;
  std::uint32_t bitsPerPixel = 8;
  std::uint64_t clockFrequency = 1;
  bool operator==(const RecordedWindow&) const = default;
};

// One pass: the events that the window system delivered in it, in order, and the clock readings
// that the demo took in it, each as the counter's advance since the reading before (the first of
// a recording's since 0). A check, when there is one, follows the pass.
struct Pass {
  std::vector<platform::Event> events;
  std::vector<std::uint64_t> readings;
  bool checked = false;
  Check check;
  bool operator==(const Pass&) const = default;
};

class Script {
 public:
  // Appends `count` passes equal to the pass (its check aside), lengthening the last run when it
  // holds the same pass and no check follows it.
  void Append(const Pass& pass, std::uint64_t count);
  // Appends a pass as its parts come, for a reader that has the pass as text: its events and
  // readings go straight into the compact form, with no Pass in between, so that a pass of
  // millions of events takes a few bytes for each. BeginPass says how many events and then
  // readings AddEvent and AddReading give; EndPass makes them `count` passes, as Append does, and
  // AbandonPass takes back what BeginPass and the parts added.
  void BeginPass(std::uint64_t events, std::uint64_t readings);
  void AddEvent(const platform::Event& event);
  void AddReading(std::uint64_t reading);
  void EndPass(std::uint64_t count);
  void AbandonPass();
  // A check after the last pass. False when there is no pass yet or a check follows it already.
  bool CheckLast(const Check& check);
  std::uint64_t Passes() const { return passes_; }
  std::uint64_t Checks() const { return checks_; }
  // The widest and the tallest client area that the passes' resizes and restores ask for.
  std::uint32_t WidestResize() const { return widest_; }
  std::uint32_t TallestResize() const { return tallest_; }
  // The size of the compact form.
  std::size_t Bytes() const { return bytes_.size(); }
  // Makes room for `bytes` more bytes of the compact form at once. Room that is never written to
  // costs no memory, so a reader can make room for the most that its text can take without the
  // bytes ever growing in steps, each of which would hold the old and the new bytes together.
  void Reserve(std::size_t bytes) { bytes_.reserve(bytes_.size() + bytes); }

  // A recording holds the window it was made in and the readings that the demo took while setting
  // up, before its first pass; a script written by hand holds neither, and the replay's own clock
  // and window stand in.
  bool recorded = false;
  RecordedWindow window;
  std::vector<std::uint64_t> setupReadings;

  // Plays the script back pass by pass.
  class Player {
   public:
    explicit Player(const Script& script) : script_(&script) {}
    // The next pass, valid until the next call; null once every pass has been played. Only the last
    // pass of a run carries the run's check.
    const Pass* Next();
    // The pass that Next handed out last.
    const Pass& Current() const { return pass_; }
    // Whether a check follows the pass that Next hands out next, found without reading the pass.
    bool NextChecked() const;

   private:
    const Script* script_;
    std::size_t at_ = 0;  // where the next run starts in the script's bytes
    Pass pass_;
    Check check_;
    bool checked_ = false;
    std::uint64_t left_ = 0;  // passes of pass_ still to play
  };

 private:
  std::vector<std::uint8_t> bytes_;
  // The pass being appended: where its run and its body begin in the bytes, the readings still to
  // come before their count is written, and the widest and tallest resizes before it.
  std::size_t passRunAt_ = 0;
  std::size_t passBodyAt_ = 0;
  std::uint64_t readingsToCome_ = 0;
  std::uint32_t widestBefore_ = 0;
  std::uint32_t tallestBefore_ = 0;
  std::size_t lastRunAt_ = 0;
  std::size_t lastBodyAt_ = 0;   // where the last run's pass begins, after its first byte and count
  std::uint64_t lastCount_ = 0;  // 0 while there is no run, or when a check closes the last run
  std::uint64_t passes_ = 0;
  std::uint64_t checks_ = 0;
  std::uint32_t widest_ = 0;
  std::uint32_t tallest_ = 0;
};

}  // namespace replay
