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
  // The pass's shape, then its body: what follows the run's first byte and count.
  encoded_.clear();
  encoded_.push_back(static_cast<std::uint8_t>((pass.events.empty() ? 0 : kHasEvents) |
                                               (pass.readings.empty() ? 0 : kHasReadings)));
  if (!pass.events.empty()) {
    PutVarint(&encoded_, pass.events.size());
    for (const platform::Event& event : pass.events) {
      EncodeEvent(event, &encoded_);
      if (event.kind == platform::EventKind::Resized || event.kind == platform::EventKind::Restored) {
        widest_ = std::max(widest_, event.width);
        tallest_ = std::max(tallest_, event.height);
      }
    }
  }
  if (!pass.readings.empty()) {
    PutVarint(&encoded_, pass.readings.size());
    for (const std::uint64_t reading : pass.readings) PutVarint(&encoded_, reading);
  }

  passes_ += count;
  // A run closed by a check is never lengthened: the check follows its last pass.
  const std::size_t lastBodySize = bytes_.size() - lastBodyAt_;
  if (lastCount_ > 0 && (bytes_[lastRunAt_] & kShape) == encoded_[0] && lastBodySize == encoded_.size() - 1 &&
      std::equal(encoded_.begin() + 1, encoded_.end(),
                 bytes_.begin() + static_cast<std::ptrdiff_t>(lastBodyAt_))) {
    count += lastCount_;
    bytes_.resize(lastRunAt_);
  } else {
    lastRunAt_ = bytes_.size();
  }
  bytes_.push_back(static_cast<std::uint8_t>(encoded_[0] | (count > 1 ? kCounted : 0)));
  if (count > 1) PutVarint(&bytes_, count);
  lastBodyAt_ = bytes_.size();
  bytes_.insert(bytes_.end(), encoded_.begin() + 1, encoded_.end());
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

}  // namespace replay
