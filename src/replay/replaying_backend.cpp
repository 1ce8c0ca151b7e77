#include "replay/replaying_backend.h"

#include "platform/pixels/shrunk_frame.h"
#include "platform/win32/win32_types.h"
#include "replay/run_hash.h"

namespace replay {

std::string DepartureText(ReplayingBackend::Departure how, std::uint64_t passesLeft) {
  switch (how) {
    case ReplayingBackend::Departure::kState:
      return "the state differs";
    case ReplayingBackend::Departure::kPicture:
      return "the picture differs";
    case ReplayingBackend::Departure::kEnded:
      break;
  }
  return "the demo ended, and the recording goes on for " + std::to_string(passesLeft) + " more passes";
}

ReplayingBackend::ReplayingBackend(platform::Backend* inner, const Script& script, Pace pace,
                                   Listener* listener)
    : ForwardingBackend(*inner), script_(script), player_(script), pace_(pace), listener_(listener) {}

ReplayingBackend::Position ReplayingBackend::Save() const {
  return Position{.player = player_,
                  .passUnderWay = pass_ != nullptr,
                  .nextEvent = nextEvent_,
                  .nextReading = nextReading_,
                  .clock = clock_,
                  .passes = passes_,
                  .checksHeld = checksHeld_,
                  .pictureHash = pictureHash_,
                  .recordedStart = recordedStart_,
                  .presented = presented_,
                  .passChecked = passChecked_,
                  .ended = ended_,
                  .demoEnded = demoEnded_};
}

void ReplayingBackend::Restore(const Position& position) {
  player_ = position.player;
  pass_ = position.passUnderWay ? &player_.Current() : nullptr;
  nextEvent_ = position.nextEvent;
  nextReading_ = position.nextReading;
  clock_ = position.clock;
  passes_ = position.passes;
  checksHeld_ = position.checksHeld;
  pictureHash_ = position.pictureHash;
  recordedStart_ = position.recordedStart;
  presented_ = position.presented;
  passChecked_ = position.passChecked;
  ended_ = position.ended;
  demoEnded_ = position.demoEnded;
}

double ReplayingBackend::RealSeconds() const {
  const std::uint64_t frequency = Inner().ClockFrequency();
  return frequency == 0 || passes_ == 0
             ? 0.0
             : static_cast<double>(RealCount() - realStart_) / static_cast<double>(frequency);
}

double ReplayingBackend::RealDrawingSeconds() const {
  const std::uint64_t frequency = Inner().ClockFrequency();
  return frequency == 0 ? 0.0 : static_cast<double>(realDrawing_) / static_cast<double>(frequency);
}

double ReplayingBackend::RecordedSeconds() const {
  return static_cast<double>(clock_ - recordedStart_) / static_cast<double>(ClockFrequency());
}

std::uint64_t ReplayingBackend::RealCount() const { return Inner().ClockCount(); }

bool ReplayingBackend::OpenWindow(const char* title, std::uint32_t width, std::uint32_t height,
                                  platform::ClientArea* area) {
  if (!script_.recorded) return Inner().OpenWindow(title, width, height, area);
  // The real window opens at the recorded size; the demo is told the recorded place and size
  // whatever the window system makes of it, as it was told then.
  if (!Inner().OpenWindow(title, script_.window.area.width, script_.window.area.height, &window_))
    return false;
  if (area != nullptr) *area = script_.window.area;
  return true;
}

void ReplayingBackend::ShowWindow(bool show) {
  // A playback keeps its window up to the end, after the demo has closed it in the recording.
  if (Playing() && !show) return;
  Inner().ShowWindow(show);
}

void ReplayingBackend::BeginEventPump() {
  CheckPass();
  if (passes_ == 0) {
    realStart_ = RealCount();
    recordedStart_ = clock_;
  }
  Inner().BeginEventPump();
  if (Playing()) WatchPlayer();
  pass_ = stopped_ || ended_ ? nullptr : player_.Next();
  if (pass_ == nullptr) {
    ended_ = true;
  } else {
    ++passes_;
  }
  nextEvent_ = 0;
  nextReading_ = 0;
  passRead_ = false;
  presented_ = false;
  passChecked_ = false;
}

void ReplayingBackend::CheckPass() {
  if (pass_ == nullptr || !pass_->checked || passChecked_) return;
  passChecked_ = true;
  const bool stateHeld = HashDemoState() == pass_->check.state;
  const bool pictureHeld = presented_ && pictureHash_ == pass_->check.picture;
  if (stateHeld && pictureHeld) {
    ++checksHeld_;
  } else if (listener_ != nullptr) {
    listener_->Departed(passes_, RecordedSeconds(), stateHeld ? Departure::kPicture : Departure::kState);
  }
}

void ReplayingBackend::DemoEnded() {
  if (demoEnded_) return;
  demoEnded_ = true;
  CheckPass();
  // A demo that never ran a pass (no window) replayed nothing to depart from.
  if (script_.recorded && !stopped_ && passes_ > 0 && passes_ < script_.Passes() && listener_ != nullptr)
    listener_->Departed(passes_, RecordedSeconds(), Departure::kEnded);
}

void ReplayingBackend::WatchPlayer() {
  platform::Event event;
  while (Inner().PollEvent(&event)) {
    if (event.kind == platform::EventKind::Close ||
        (event.kind == platform::EventKind::KeyDown && event.virtualKey == VK_ESCAPE && !event.repeat))
      stopped_ = true;
    if (event.kind == platform::EventKind::Resized || event.kind == platform::EventKind::Restored) {
      window_.width = event.width;
      window_.height = event.height;
    }
  }
}

bool ReplayingBackend::PollEvent(platform::Event* event) {
  // A playback that the player stopped, or that has ended, closes the demo's window.
  if (Playing() && (stopped_ || ended_)) {
    if (closeSent_) return false;
    closeSent_ = true;
    *event = platform::Event{.kind = platform::EventKind::Close};
    return true;
  }
  if (pass_ == nullptr || nextEvent_ == pass_->events.size()) return false;
  *event = pass_->events[nextEvent_++];
  return true;
}

bool ReplayingBackend::Present(const platform::Frame& frame) {
  // After the end of a playback the window keeps the recording's last picture.
  if (Playing() && (stopped_ || ended_)) return false;
  const bool takesChanges = Show(frame);
  presented_ = true;
  if (pass_ != nullptr && pass_->checked) pictureHash_ = HashFrame(frame);
  return takesChanges;
}

bool ReplayingBackend::Show(const platform::Frame& frame) {
  const std::uint32_t divisor =
      Playing() ? platform::ShrinkDivisor(frame.width, frame.height, window_.width, window_.height) : 1;
  return Inner().Present(divisor == 1 ? frame : platform::ShrinkFrame(frame, divisor, &shrunk_));
}

std::uint32_t ReplayingBackend::DisplayBitsPerPixel() const {
  return script_.recorded ? script_.window.bitsPerPixel : Inner().DisplayBitsPerPixel();
}

std::uint64_t ReplayingBackend::ClockFrequency() const {
  return script_.recorded ? script_.window.clockFrequency : Inner().ClockFrequency();
}

std::uint64_t ReplayingBackend::ClockCount() const {
  if (!script_.recorded) return Inner().ClockCount();
  if (Playing()) {
    // The real time between a pass's first and last readings is what drawing it took here.
    const std::uint64_t real = RealCount();
    if (passRead_) realDrawing_ += real - realLastRead_;
    realLastRead_ = real;
    passRead_ = true;
  }
  // Before the first pass the set-up's readings; a pass's own after that; past its readings, or
  // after the last pass, the clock stands still.
  const std::vector<std::uint64_t>& readings = pass_ != nullptr ? pass_->readings
                                               : passes_ == 0   ? script_.setupReadings
                                                                : noReadings_;
  if (nextReading_ < readings.size()) clock_ += readings[nextReading_++];
  return clock_;
}

void ReplayingBackend::SleepMilliseconds(std::uint32_t milliseconds) {
  // A recording's time is the recorded one.
  if (!script_.recorded && !Playing()) Inner().SleepMilliseconds(milliseconds);
}

}  // namespace replay
