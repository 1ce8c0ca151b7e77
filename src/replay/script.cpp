#include "replay/script.h"

#include <algorithm>
#include <cstring>

namespace replay {
namespace {

// Unsigned numbers in 7-bit groups, lowest first; the high bit of a byte says that more follow.
void PutVarint(std::vector<std::uint8_t>* bytes, std::uint64_t value) {
  while (value >= 0x80) {
    bytes->push_back(static_cast<std::uint8_t>(value | 0x80));
    value >>= 7;
  }
  bytes->push_back(static_cast<std::uint8_t>(value));
}

// The same into a buffer of at least kMostVarintBytes; returns how many bytes it took.
constexpr std::size_t kMostVarintBytes = 10;
std::size_t PutVarint(std::uint8_t* bytes, std::uint64_t value) {
  std::size_t size = 0;
  for (; value >= 0x80; value >>= 7) bytes[size++] = static_cast<std::uint8_t>(value | 0x80);
  bytes[size++] = static_cast<std::uint8_t>(value);
  return size;
}

std::uint64_t GetVarint(const std::vector<std::uint8_t>& bytes, std::size_t* at) {
  std::uint64_t value = 0;
  for (int shift = 0;; shift += 7) {
    const std::uint8_t byte = bytes[(*at)++];
    value |= std::uint64_t{byte & 0x7Fu} << shift;
    if (byte < 0x80) return value;
  }
}

// Signed numbers folded onto unsigned ones of the same width, small magnitudes first: -1 is 1,
// 1 is 2, so a place near the screen's corner takes a byte or two, either side of it.
std::uint64_t Fold(std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  return static_cast<std::uint32_t>(bits << 1) ^ (value < 0 ? ~std::uint32_t{0} : 0);
}

std::int32_t Unfold(std::uint64_t value) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value >> 1) ^
                                   (0u - static_cast<std::uint32_t>(value & 1)));
}

// A run's first byte: whether a count other than 1 follows, whether a check ends the run, and
// whether the pass has events and readings (each then a count and the items follow).
constexpr std::uint8_t kCounted = 0x01;
constexpr std::uint8_t kChecked = 0x02;
constexpr std::uint8_t kHasEvents = 0x04;
constexpr std::uint8_t kHasReadings = 0x08;
constexpr std::uint8_t kShape = kHasEvents | kHasReadings;
// An event's first byte: its kind, and its two flags.
constexpr std::uint8_t kKindMask = 0x0F;
constexpr std::uint8_t kAlt = 0x10;
constexpr std::uint8_t kRepeat = 0x20;

void EncodeEvent(const platform::Event& event, std::vector<std::uint8_t>* bytes) {
  bytes->push_back(static_cast<std::uint8_t>(static_cast<std::uint8_t>(event.kind) | (event.alt ? kAlt : 0) |
                                             (event.repeat ? kRepeat : 0)));
  switch (event.kind) {
    case platform::EventKind::KeyDown:
    case platform::EventKind::KeyUp:
      PutVarint(bytes, event.virtualKey);
      break;
    case platform::EventKind::Moved:
      PutVarint(bytes, Fold(event.x));
      PutVarint(bytes, Fold(event.y));
      break;
    case platform::EventKind::Resized:
    case platform::EventKind::Restored:
      PutVarint(bytes, event.width);
      PutVarint(bytes, event.height);
      break;
    case platform::EventKind::Close:
    case platform::EventKind::Minimized:
    case platform::EventKind::Shown:
    case platform::EventKind::Hidden:
      break;
  }
}

platform::Event DecodeEvent(const std::vector<std::uint8_t>& bytes, std::size_t* at) {
  const std::uint8_t first = bytes[(*at)++];
  platform::Event event{.kind = static_cast<platform::EventKind>(first & kKindMask),
                        .alt = (first & kAlt) != 0,
                        .repeat = (first & kRepeat) != 0};
  switch (event.kind) {
    case platform::EventKind::KeyDown:
    case platform::EventKind::KeyUp:
      event.virtualKey = static_cast<std::uint32_t>(GetVarint(bytes, at));
      break;
    case platform::EventKind::Moved:
      event.x = Unfold(GetVarint(bytes, at));
      event.y = Unfold(GetVarint(bytes, at));
      break;
    case platform::EventKind::Resized:
    case platform::EventKind::Restored:
      event.width = static_cast<std::uint32_t>(GetVarint(bytes, at));
      event.height = static_cast<std::uint32_t>(GetVarint(bytes, at));
      break;
    case platform::EventKind::Close:
    case platform::EventKind::Minimized:
    case platform::EventKind::Shown:
    case platform::EventKind::Hidden:
      break;
  }
  return event;
}

void PutHash(std::vector<std::uint8_t>* bytes, std::uint64_t hash) {
  for (int shift = 0; shift < 64; shift += 8) bytes->push_back(static_cast<std::uint8_t>(hash >> shift));
}

std::uint64_t GetHash(const std::vector<std::uint8_t>& bytes, std::size_t* at) {
  std::uint64_t hash = 0;
  for (int shift = 0; shift < 64; shift += 8) hash |= std::uint64_t{bytes[(*at)++]} << shift;
  return hash;
}

}  // namespace

void Script::Append(const Pass& pass, std::uint64_t count) {
  if (count == 0) return;
  BeginPass(pass.events.size(), pass.readings.size());
  for (const platform::Event& event : pass.events) AddEvent(event);
  for (const std::uint64_t reading : pass.readings) AddReading(reading);
  EndPass(count);
}

void Script::BeginPass(std::uint64_t events, std::uint64_t readings) {
  widestBefore_ = widest_;
  tallestBefore_ = tallest_;
  passRunAt_ = bytes_.size();
  // The run's first byte holds the pass's shape until EndPass gives the run its count.
  bytes_.push_back(
      static_cast<std::uint8_t>((events == 0 ? 0 : kHasEvents) | (readings == 0 ? 0 : kHasReadings)));
  passBodyAt_ = bytes_.size();
  if (events != 0) PutVarint(&bytes_, events);
  readingsToCome_ = readings;
}

void Script::AddEvent(const platform::Event& event) {
  EncodeEvent(event, &bytes_);
  if (event.kind == platform::EventKind::Resized || event.kind == platform::EventKind::Restored) {
    widest_ = std::max(widest_, event.width);
    tallest_ = std::max(tallest_, event.height);
  }
}

void Script::AddReading(std::uint64_t reading) {
  // The readings' count goes before the first of them, after the events.
  if (readingsToCome_ != 0) {
    PutVarint(&bytes_, readingsToCome_);
    readingsToCome_ = 0;
  }
  PutVarint(&bytes_, reading);
}

void Script::AbandonPass() {
  bytes_.resize(passRunAt_);
  widest_ = widestBefore_;
  tallest_ = tallestBefore_;
}

void Script::EndPass(std::uint64_t count) {
  if (count == 0) {
    AbandonPass();
    return;
  }
  passes_ += count;
  const std::uint8_t shape = bytes_[passRunAt_];
  const std::size_t bodySize = bytes_.size() - passBodyAt_;
  std::uint8_t counted[kMostVarintBytes];
  // A run closed by a check is never lengthened: the check follows its last pass.
  if (lastCount_ > 0 && (bytes_[lastRunAt_] & kShape) == shape && passRunAt_ - lastBodyAt_ == bodySize &&
      std::equal(bytes_.begin() + static_cast<std::ptrdiff_t>(passBodyAt_), bytes_.end(),
                 bytes_.begin() + static_cast<std::ptrdiff_t>(lastBodyAt_))) {
    // The same pass as the last run's: the run takes the count, and this pass's bytes go. The run's
    // count may now take more bytes than before, which moves its body along.
    count += lastCount_;
    const std::size_t countBytes = PutVarint(counted, count);
    const std::size_t bodyAt = lastRunAt_ + 1 + countBytes;
    bytes_.resize(std::max(bytes_.size(), bodyAt + bodySize));
    std::memmove(bytes_.data() + bodyAt, bytes_.data() + lastBodyAt_, bodySize);
    bytes_[lastRunAt_] = static_cast<std::uint8_t>(shape | kCounted);
    std::memcpy(bytes_.data() + lastRunAt_ + 1, counted, countBytes);
    bytes_.resize(bodyAt + bodySize);
    lastBodyAt_ = bodyAt;
  } else {
    lastRunAt_ = passRunAt_;
    lastBodyAt_ = passBodyAt_;
    if (count > 1) {
      const std::size_t countBytes = PutVarint(counted, count);
      bytes_[passRunAt_] = static_cast<std::uint8_t>(shape | kCounted);
      bytes_.insert(bytes_.begin() + static_cast<std::ptrdiff_t>(passBodyAt_), counted, counted + countBytes);
      lastBodyAt_ += countBytes;
    }
  }
  lastCount_ = count;
}

bool Script::CheckLast(const Check& check) {
  if (lastCount_ == 0) return false;
  bytes_[lastRunAt_] |= kChecked;
  PutHash(&bytes_, check.state);
  PutHash(&bytes_, check.picture);
  ++checks_;
  lastCount_ = 0;
  return true;
}

const Pass* Script::Player::Next() {
  if (left_ == 0) {
    const std::vector<std::uint8_t>& bytes = script_->bytes_;
    if (at_ == bytes.size()) return nullptr;
    const std::uint8_t first = bytes[at_++];
    left_ = (first & kCounted) != 0 ? GetVarint(bytes, &at_) : 1;
    pass_.events.resize((first & kHasEvents) != 0 ? GetVarint(bytes, &at_) : 0);
    for (platform::Event& event : pass_.events) event = DecodeEvent(bytes, &at_);
    pass_.readings.resize((first & kHasReadings) != 0 ? GetVarint(bytes, &at_) : 0);
    for (std::uint64_t& reading : pass_.readings) reading = GetVarint(bytes, &at_);
    checked_ = (first & kChecked) != 0;
    if (checked_) {
      check_.state = GetHash(bytes, &at_);
      check_.picture = GetHash(bytes, &at_);
    }
  }
  --left_;
  pass_.checked = checked_ && left_ == 0;
  pass_.check = pass_.checked ? check_ : Check{};
  return &pass_;
}

bool Script::Player::NextChecked() const {
  if (left_ != 0) return checked_ && left_ == 1;
  const std::vector<std::uint8_t>& bytes = script_->bytes_;
  if (at_ == bytes.size()) return false;
  const std::uint8_t first = bytes[at_];
  if ((first & kChecked) == 0) return false;
  // The check follows the run's last pass: the next one when the run holds one pass.
  if ((first & kCounted) == 0) return true;
  std::size_t at = at_ + 1;
  return GetVarint(bytes, &at) == 1;
}

}  // namespace replay
