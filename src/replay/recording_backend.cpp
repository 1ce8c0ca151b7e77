#include "replay/recording_backend.h"

#include "app/main_loop.h"
#include "replay/run_hash.h"

namespace replay {

RecordingBackend::RecordingBackend(platform::Backend* inner, RecordingWriter* writer)
    : ForwardingBackend(*inner), writer_(writer) {}

bool RecordingBackend::OpenWindow(const char* title, std::uint32_t width, std::uint32_t height,
                                  platform::ClientArea* area) {
  platform::ClientArea opened;
  if (!Inner().OpenWindow(title, width, height, &opened)) return false;
  window_.area = opened;
  window_.bitsPerPixel = Inner().DisplayBitsPerPixel();
  if (area != nullptr) *area = opened;
  return true;
}

void RecordingBackend::Begin() {
  if (begun_) return;
  window_.clockFrequency = ClockFrequency();
  writer_->Begin(window_, setupReadings_);
  begun_ = true;
  checkedAt_ = flushedAt_ = lastReading_;
}

void RecordingBackend::BeginEventPump() {
  Begin();
  EndPass();
  // The text goes out at least once a second of the run, so that a crash loses at most that.
  if (lastReading_ - flushedAt_ >= frequency_) {
    writer_->Flush();
    flushedAt_ = lastReading_;
  }
  Inner().BeginEventPump();
  pass_.events.clear();
  pass_.readings.clear();
  inPass_ = true;
  reachedPass_ = true;
}

void RecordingBackend::EndPass() {
  if (!inPass_) return;
  writer_->AddPass(pass_);
  if (checkDue_) {
    writer_->AddCheck(Check{HashDemoState(), pictureHash_});
    checkedAt_ = lastReading_;
    checkDue_ = false;
  }
  inPass_ = false;
}

bool RecordingBackend::Finish() {
  Begin();
  EndPass();
  return writer_->Flush();
}

bool RecordingBackend::PollEvent(platform::Event* event) {
  if (!Inner().PollEvent(event)) return false;
  if (inPass_) pass_.events.push_back(*event);
  return true;
}

bool RecordingBackend::Present(const platform::Frame& frame) {
  const bool takesChanges = Inner().Present(frame);
  // A check is due a second of the run's time after the last one, and at the pass after which
  // the loop ends; it holds the last picture presented in its pass.
  if (inPass_ && (checkDue_ || g_quit || lastReading_ - checkedAt_ >= frequency_)) {
    pictureHash_ = HashFrame(frame);
    checkDue_ = true;
  }
  return takesChanges;
}

std::uint64_t RecordingBackend::ClockFrequency() const {
  // The frequency does not change while the machine runs; the recording holds the first answer.
  if (frequency_ == 0) frequency_ = Inner().ClockFrequency();
  return frequency_;
}

std::uint64_t RecordingBackend::ClockCount() const {
  // A counter that steps back (it never should) is held where it was, so that every recorded
  // advance is a count forwards.
  const std::uint64_t count = Inner().ClockCount();
  const std::uint64_t advance = count > lastReading_ ? count - lastReading_ : 0;
  lastReading_ += advance;
  (inPass_ ? pass_.readings : setupReadings_).push_back(advance);
  return lastReading_;
}

}  // namespace replay
