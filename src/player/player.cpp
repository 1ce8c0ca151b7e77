#include "player/player.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <utility>

namespace player {
namespace {

// A player's run writes no picture file: it has no --out.
bool WritesNoPicture(const char*, std::uint32_t, std::uint32_t, std::uint32_t, const std::uint8_t*,
                     std::uint32_t, const platform::PaletteEntry*, std::string*) {
  return false;
}

// Shown microseconds from seconds, none below 0 and none past what 64 bits hold.
std::uint64_t MicrosecondsOf(double seconds) {
  if (!(seconds > 0)) return 0;
  const double microseconds = seconds * 1e6;
  return microseconds >= 1.8e19 ? std::uint64_t{18} * 1000000000000000000u
                                : static_cast<std::uint64_t>(microseconds);
}

}  // namespace

std::unique_ptr<Player> Player::Open(const replay::Script& recording, const StartOptions& start,
                                     std::string* error) {
  if (!recording.recorded) {
    *error = "only a recording can be played: this script was written by hand";
    return nullptr;
  }
  if (recording.Passes() == 0) {
    *error = "the recording holds no passes";
    return nullptr;
  }
  if (recording.Passes() > PassTimes::kMostPasses) {
    *error = "the recording is too long to play: " + std::to_string(recording.Passes()) +
             " passes, at most " + std::to_string(PassTimes::kMostPasses);
    return nullptr;
  }
  replay::RunSettings settings;
  if (!replay::FitRunToScript(recording, &settings, error)) return nullptr;
  std::unique_ptr<Player> player(new Player(recording, settings));
  if (player->run_.Ended()) {
    *error = "the recording's run ended before its first pass";
    return nullptr;
  }
  player->SeekToSeconds(start.atSeconds);
  player->paused_ = start.paused;
  return player;
}

Player::Player(const replay::Script& recording, replay::RunSettings settings)
    : times_(recording),
      index_(kCheckpointSpacing),
      run_(settings, recording, &WritesNoPicture, this),
      bitsPerPixel_(recording.window.bitsPerPixel),
      limit_(times_.Passes()) {
  // The picture's room for the largest client area of the run, made once.
  const std::size_t width = std::max(recording.window.area.width, recording.WidestResize());
  const std::size_t height = std::max(recording.window.area.height, recording.TallestResize());
  picture_.reserve(width * height * (bitsPerPixel_ / 8));
  if (!run_.Ended()) index_.Add(run_.Save());
}

bool Player::FrameShown(const platform::Frame& frame, std::uint64_t pass, std::uint64_t) {
  // A picture that a pass run unseen left on the screen is drawn again by Show.
  if (pass != wanted_ || frame.pixels == nullptr) return true;
  const std::size_t rowBytes = std::size_t{frame.width} * (frame.bitsPerPixel / 8);
  picture_.resize(rowBytes * frame.height);
  for (std::uint32_t row = 0; row < frame.height; ++row)
    std::memcpy(picture_.data() + row * rowBytes, frame.pixels + std::size_t{row} * frame.pitch, rowBytes);
  width_ = frame.width;
  height_ = frame.height;
  bitsPerPixel_ = frame.bitsPerPixel;
  return true;
}

bool Player::TakesDeparture(const std::string& line) {
  departureLine_ = line;
  return true;
}

bool Player::StepRun(bool drawn) {
  if ((drawn ? run_.Step() : run_.StepUnseen()) && (run_.Passes() != index_.NextPass() || TakeCheckpoint()))
    return true;
  RunEnded();
  return false;
}

bool Player::TakeCheckpoint() {
  replay::RunCheckpoint checkpoint = run_.Save();
  if (checkpoint.keepsPicture && run_.PictureUndrawn()) {
    // The picture that the checkpoint keeps came from a pass run unseen: the passes since the
    // checkpoint before run again, drawn. Seldom: before a pass that moves or sizes the window,
    // and once where it stops showing frames (minimised), from which on the checkpoints keep the
    // picture drawn here.
    const std::uint64_t at = run_.Passes();
    index_.Restore(run_, at - 1);
    while (run_.Passes() < at)
      if (!run_.Step()) return false;
    checkpoint = run_.Save();
  }
  index_.Add(std::move(checkpoint));
  return true;
}

void Player::RunEnded() {
  // The run has been to its end: the index is whole.
  indexed_ = true;
  const std::uint64_t at = run_.Passes();
  if (run_.Status() != 0 && !departed_) {
    // The pass in which the replay departed is not what the demo showed then, nor is any after it.
    departed_ = true;
    limit_ = std::min(limit_, at - 1);
    if (departureLine_.empty()) departureLine_ = "the replay stopped in pass " + std::to_string(at);
  } else {
    limit_ = std::min(limit_, at);
  }
}

void Player::Show(std::uint64_t pass) {
  if (pass == shown_) return;
  if (pass == 0) {
    shown_ = 0;
    picture_.clear();
    width_ = height_ = 0;
    return;
  }
  // From where the run stands when it is before the pass and no checkpoint is nearer; else from
  // the latest checkpoint before the pass, whose own picture a restore does not show again.
  const std::uint64_t at = run_.Passes();
  if (run_.Ended() || at >= pass || index_.AtOrBefore(pass - 1) > at) index_.Restore(run_, pass - 1);
  wanted_ = pass;
  while (run_.Passes() < pass && StepRun(run_.Passes() + 1 == pass)) {
  }
  if (run_.Passes() == pass && run_.PictureUndrawn()) {
    // The pass showed no frame of its own, and the one that it shows came from a pass run unseen:
    // from the checkpoint before, every pass drawn. Its picture, if it keeps one, is drawn.
    index_.Restore(run_, pass - 1);
    while (run_.Passes() < pass && StepRun(true)) {
    }
  }
  wanted_ = 0;
  if (pass <= limit_) {
    shown_ = pass;
    return;
  }
  // The replay departed on the way: the playback stops at the last pass before the departure.
  paused_ = true;
  stoppedByDeparture_ = true;
  Show(limit_);
}

void Player::SeekToPass(std::uint64_t pass) {
  pass = std::clamp<std::uint64_t>(pass, 1, times_.Passes());
  if (departed_ && pass > limit_) {
    paused_ = true;
    stoppedByDeparture_ = true;
    pass = limit_;
  }
  Show(pass);
  clock_ = shown_ == 0 ? 0 : static_cast<double>(times_.Microseconds(shown_));
}

void Player::SeekToSeconds(double seconds) { SeekToPass(times_.PassAt(MicrosecondsOf(seconds))); }

void Player::SeekBy(double seconds) {
  const double now = shown_ == 0 ? 0 : static_cast<double>(times_.Microseconds(shown_)) / 1e6;
  SeekToSeconds(now + seconds);
}

void Player::SeekToFraction(double fraction) {
  const double within = fraction >= 0 ? std::min(fraction, 1.0) : 0.0;
  const auto total = static_cast<double>(times_.Microseconds(times_.Passes()));
  SeekToPass(times_.PassAt(static_cast<std::uint64_t>(within * total)));
}

void Player::StepForward() {
  paused_ = true;
  SeekToPass(shown_ + 1);
}

void Player::StepBack() {
  paused_ = true;
  SeekToPass(shown_ > 1 ? shown_ - 1 : 1);
}

void Player::Faster() { speedStep_ = std::min(speedStep_ + 1, kFastest); }
void Player::Slower() { speedStep_ = std::max(speedStep_ - 1, kSlowest); }

const PassTimes::LongGap* Player::Advance(std::uint64_t realMicroseconds) {
  if (paused_ || shown_ == 0) return nullptr;
  const double step = static_cast<double>(realMicroseconds) * std::ldexp(1.0, speedStep_);
  const std::uint64_t from = shown_;
  if (backwards_) {
    clock_ -= step;
    const auto first = static_cast<double>(times_.Microseconds(1));
    if (clock_ <= first) {
      clock_ = first;
      paused_ = true;
    }
    Show(times_.PassAt(static_cast<std::uint64_t>(clock_)));
    return nullptr;
  }
  clock_ += step;
  const auto last = static_cast<double>(times_.Microseconds(limit_));
  std::uint64_t due = 0;
  if (clock_ >= last) {
    due = limit_;
    paused_ = true;
    stoppedByDeparture_ = stoppedByDeparture_ || departed_;
  } else {
    due = times_.PassAt(static_cast<std::uint64_t>(clock_));
  }
  Show(due);
  // Stopped short by a departure found on the way: the clock stands at the pass shown.
  if (shown_ < due) clock_ = static_cast<double>(times_.Microseconds(shown_));
  return shown_ > from ? times_.GapBetween(from, shown_) : nullptr;
}

bool Player::Work(std::uint64_t budgetMicroseconds) {
  if (indexed_) return false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::microseconds(budgetMicroseconds);
  // The run goes on from the last checkpoint, or from where it stands when that is further on.
  if (run_.Ended() || run_.Passes() < index_.Last()) index_.Restore(run_, index_.Last());
  while (StepRun(false) && std::chrono::steady_clock::now() < deadline) {
  }
  return !indexed_;
}

platform::Frame Player::Picture() const {
  return platform::Frame{.pixels = picture_.data(),
                         .pitch = width_ * (bitsPerPixel_ / 8),
                         .width = width_,
                         .height = height_,
                         .bitsPerPixel = bitsPerPixel_};
}

Position Player::Where() const {
  return Position{.pass = shown_,
                  .passes = times_.Passes(),
                  .microseconds = shown_ == 0 ? 0 : times_.Microseconds(shown_),
                  .totalMicroseconds = times_.Microseconds(times_.Passes()),
                  .speedStep = speedStep_,
                  .paused = paused_,
                  .backwards = backwards_};
}

std::size_t Player::KeptBytes() const { return index_.Bytes() + times_.Bytes() + picture_.capacity(); }

}  // namespace player
