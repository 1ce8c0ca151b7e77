#pragma once
// A backend that records the run through the one it wraps: every event that the window system
// delivers and every clock reading that the demo takes, pass by pass, with a check of the demo's
// state and of the picture it presented at least once a second of the run's own time and at its
// last pass. What the demo sees is exactly what is written down.

#include <cstdint>
#include <vector>

#include "platform/seam/forwarding_backend.h"
#include "replay/recording_writer.h"
#include "replay/script.h"

namespace replay {

class RecordingBackend final : public platform::ForwardingBackend {
 public:
  RecordingBackend(platform::Backend* inner, RecordingWriter* writer);

  // Ends the last pass (with its check when the demo ended its loop in it) and flushes the text.
  // False when the recording could not be kept whole.
  bool Finish();
  // Whether the demo's loop began a pass: a run that never did (no window) has nothing to record.
  bool ReachedAPass() const { return reachedPass_; }

  bool OpenWindow(const char* title, std::uint32_t width, std::uint32_t height,
                  platform::ClientArea* area) override;
  void BeginEventPump() override;
  bool PollEvent(platform::Event* event) override;
  bool Present(const platform::Frame& frame) override;
  std::uint64_t ClockFrequency() const override;
  std::uint64_t ClockCount() const override;

 private:
  // Writes the first line and the set-up's readings, once: at the first pass, or at the end of a
  // run that never reached one.
  void Begin();
  void EndPass();

  RecordingWriter* writer_;
  RecordedWindow window_;
  bool begun_ = false;  // the first line is written, at the first pass
  bool reachedPass_ = false;
  bool inPass_ = false;
  // The clock as the demo saw it: readings of the pass under way (or of the set-up before the
  // first pass) as advances, and the counter's last value. The clock calls are const to the
  // demo; recording them is this backend's own business.
  mutable Pass pass_;
  mutable std::vector<std::uint64_t> setupReadings_;
  mutable std::uint64_t lastReading_ = 0;
  mutable std::uint64_t frequency_ = 0;  // 0 until the demo first asks
  std::uint64_t checkedAt_ = 0;          // the counter at the last check
  std::uint64_t flushedAt_ = 0;          // the counter when the text was last handed on
  bool checkDue_ = false;                // a check follows the pass under way
  std::uint64_t pictureHash_ = 0;        // of the last frame presented in that pass
};

}  // namespace replay
