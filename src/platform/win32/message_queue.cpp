#include "platform/win32/message_queue.h"

namespace platform {

namespace {

bool IsEndRequest(const MSG& message) {
  // The low four bits of a system command are the system's own.
  return message.message == WM_QUIT || message.message == WM_CLOSE ||
         (message.message == WM_SYSCOMMAND && (message.wParam & 0xFFF0) == SC_CLOSE);
}

bool SameEndRequest(const MSG& a, const MSG& b) {
  return a.hwnd == b.hwnd && a.message == b.message &&
         (a.message != WM_SYSCOMMAND || (a.wParam & 0xFFF0) == (b.wParam & 0xFFF0));
}

bool IsPress(const MSG& message) { return message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN; }

bool IsRepeat(const MSG& message) {
  return IsPress(message) && (static_cast<DWORD>(message.lParam) & kKeyWasDown) != 0;
}

bool Matches(const MSG& message, HWND window, UINT filterMin, UINT filterMax) {
  if (window != nullptr && message.hwnd != window) return false;
  const bool allMessages = filterMin == 0 && filterMax == 0;
  return allMessages || (message.message >= filterMin && message.message <= filterMax);
}

}  // namespace

bool MessageQueue::Post(const MSG& message) {
  if (IsEndRequest(message)) {
    for (std::size_t index = 0; index < endCount_; ++index)
      if (SameEndRequest(ends_[index], message)) return true;
    if (endCount_ == kEndRequests) return false;
    ends_[endCount_++] = message;
    return true;
  }
  if (!HasRoom(1)) return false;
  Append(Waiting{message, false});
  return true;
}

void MessageQueue::PostInput(const MSG& message) {
  const WPARAM key = message.wParam;
  // Virtual-key codes are below 256; anything else is no key the queue can follow.
  if (key >= kKeys) return;
  const bool press = IsPress(message);
  bool admitted = false;
  if (IsRepeat(message)) {
    if (MergeRepeat(message)) return;
    // A repeat gives way to everything but older repeats; it needs a place of its own, and one
    // kept for the key's release when the program does not know the key as down yet.
    const std::size_t needed = down_[key] ? 1 : 2;
    while (!HasRoom(needed) && DropOldestRepeat()) {
    }
    admitted = HasRoom(needed);
  } else if (press) {
    const std::size_t needed = down_[key] ? 1 : 2;
    while (!HasRoom(needed) && (DropOldestRepeat() || DropOldestTap())) {
    }
    admitted = HasRoom(needed);
  } else if (down_[key]) {
    // A release of a key that is down takes the place kept for it.
    admitted = true;
  } else {
    // A release of a key that the program does not hold down changes no key's state.
    while (!HasRoom(1) && DropOldestRepeat()) {
    }
    admitted = HasRoom(1);
  }
  if (!admitted) return;
  Append(Waiting{message, true});
  down_[key] = press;
}

bool MessageQueue::Peek(HWND window, UINT filterMin, UINT filterMax, bool remove, MSG* message) {
  for (std::size_t index = 0; index < endCount_; ++index) {
    if (!Matches(ends_[index], window, filterMin, filterMax)) continue;
    *message = ends_[index];
    if (remove) {
      for (std::size_t later = index; later + 1 < endCount_; ++later) ends_[later] = ends_[later + 1];
      --endCount_;
    }
    return true;
  }
  for (std::size_t position = 0; position < count_; ++position) {
    if (!Matches(At(position).message, window, filterMin, filterMax)) continue;
    *message = At(position).message;
    if (remove) Remove(position);
    return true;
  }
  return false;
}

MessageQueue::Contents MessageQueue::Save() const {
  Contents contents{.ends = std::vector<MSG>(ends_, ends_ + endCount_), .waiting = {}, .down = down_};
  contents.waiting.reserve(count_);
  for (std::size_t position = 0; position < count_; ++position)
    contents.waiting.push_back(slots_[(head_ + position) % kCapacity]);
  return contents;
}

void MessageQueue::Restore(const Contents& contents) {
  Clear();
  for (const MSG& end : contents.ends) ends_[endCount_++] = end;
  for (const Waiting& waiting : contents.waiting) Append(waiting);
  down_ = contents.down;
}

void MessageQueue::Clear() {
  endCount_ = 0;
  head_ = 0;
  count_ = 0;
  down_.reset();
}

MessageQueue::Waiting& MessageQueue::At(std::size_t position) {
  return slots_[(head_ + position) % kCapacity];
}

void MessageQueue::Append(const Waiting& waiting) {
  slots_[(head_ + count_) % kCapacity] = waiting;
  ++count_;
}

// The later messages close the gap, keeping their order; the first one just moves the head.
void MessageQueue::Remove(std::size_t position) {
  if (position == 0) {
    head_ = (head_ + 1) % kCapacity;
  } else {
    for (std::size_t later = position; later + 1 < count_; ++later) At(later) = At(later + 1);
  }
  --count_;
}

bool MessageQueue::HasRoom(std::size_t needed) const { return count_ + down_.count() + needed <= kCapacity; }

bool MessageQueue::MergeRepeat(const MSG& message) {
  if (count_ == 0) return false;
  Waiting& newest = At(count_ - 1);
  if (!newest.input || !IsRepeat(newest.message) || newest.message.message != message.message ||
      newest.message.wParam != message.wParam)
    return false;
  const auto bits = static_cast<DWORD>(newest.message.lParam);
  const DWORD repeats = bits & kKeyRepeatCountMask;
  // Alt must be the same, and the count stops at its largest value: a new message then begins.
  if ((bits & ~kKeyRepeatCountMask) != (static_cast<DWORD>(message.lParam) & ~kKeyRepeatCountMask) ||
      repeats == kKeyRepeatCountMask)
    return false;
  newest.message.lParam = static_cast<LPARAM>((bits & ~kKeyRepeatCountMask) | (repeats + 1));
  return true;
}

bool MessageQueue::DropOldestRepeat() {
  for (std::size_t position = 0; position < count_; ++position) {
    if (At(position).input && IsRepeat(At(position).message)) {
      Remove(position);
      return true;
    }
  }
  return false;
}

bool MessageQueue::DropOldestTap() {
  for (std::size_t position = 0; position < count_; ++position) {
    const Waiting& press = At(position);
    if (!press.input || !IsPress(press.message)) continue;
    for (std::size_t later = position + 1; later < count_; ++later) {
      const Waiting& next = At(later);
      if (!next.input || next.message.wParam != press.message.wParam) continue;
      // The key's next message: a tap only if it is the release.
      if (IsPress(next.message)) break;
      Remove(later);
      Remove(position);
      return true;
    }
  }
  return false;
}

}  // namespace platform
