#pragma once
// The process's message queue (Win32 keeps one per thread; the stand-in runs one): the messages
// that PostMessageA posts and the window system's keyboard input, taken by PeekMessageA one at a
// time. It never allocates (but to hand out its contents), and holds at most kCapacity messages and
// kEndRequests requests to end, however fast they come.
//
// Requests to end (WM_QUIT, WM_CLOSE, WM_SYSCOMMAND with SC_CLOSE) wait ahead of everything else,
// so that a program that takes one message per pass sees one at its next pass however much input
// waits; a request that already waits is not queued twice. Everything else waits in the order it
// came.
//
// When keyboard input comes faster than the program takes it, auto-repeated presses give way,
// never a change of a key's state:
// - an auto-repeat that comes right behind a waiting auto-repeat of the same key is merged into it,
//   whose repeat count grows (the count in the low word of lParam, as Win32 counts them);
// - when the queue has no room, the oldest waiting auto-repeat is dropped;
// - when no auto-repeat waits, a new press still finds room: the oldest waiting tap (a press
//   whose release waits behind it as that key's next message) is dropped whole, which leaves
//   every key as it was;
// - a release of a key that the program holds down (or will, once it has taken what waits)
//   always finds room: a place stays free for every key that is down.
// Only input that would change nothing for the program is refused when nothing can give way: an
// auto-repeat, or a release of a key that is not down. A new press is refused only when the queue
// holds nothing but presses of held keys and posted messages; the program then never learns of
// it, and its later release finds the key up. Posted messages never give way, and PostMessageA
// refuses them when the queue is full, as Win32 does.

#include <bitset>
#include <cstddef>
#include <vector>

#include "platform/win32/win32_types.h"

namespace platform {

// Key-message lParam bits: the repeat count in the low word, then Alt held, the key's previous
// state (down) and the transition (released).
constexpr DWORD kKeyRepeatCountMask = 0xFFFF;
constexpr DWORD kKeyAltDown = 1u << 29;
constexpr DWORD kKeyWasDown = 1u << 30;
constexpr DWORD kKeyReleased = 1u << 31;

class MessageQueue {
 public:
  static constexpr std::size_t kCapacity = 512;
  // Different requests to end that can wait at once (the same request waits once).
  static constexpr std::size_t kEndRequests = 8;

  // A message of PostMessageA. False when it is refused: the queue is full, or kEndRequests
  // different requests to end wait already.
  bool Post(const MSG& message);
  // A key message of the window system (WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN or WM_SYSKEYUP with
  // Win32's lParam bits) for a virtual key below 256, under the rules above.
  void PostInput(const MSG& message);
  // The first waiting message for the window (null: any window) whose number lies in the range
  // (0, 0: any number): copied out and, when remove is set, taken out of the queue.
  bool Peek(HWND window, UINT filterMin, UINT filterMax, bool remove, MSG* message);
  void Clear();

  struct Waiting {
    MSG message;
    bool input;  // keyboard input of the window system, rather than a posted message
  };
  static constexpr std::size_t kKeys = 256;

  // What waits, in order, and which keys are down: everything that the queue's later answers
  // depend on, for a program that goes back to an earlier moment (the replay).
  struct Contents {
    std::vector<MSG> ends;
    std::vector<Waiting> waiting;
    std::bitset<kKeys> down;
  };
  Contents Save() const;
  void Restore(const Contents& contents);

 private:
  Waiting& At(std::size_t position);
  void Append(const Waiting& waiting);
  void Remove(std::size_t position);
  // Whether `needed` more places are free, besides the one kept for each key that is down.
  bool HasRoom(std::size_t needed) const;
  bool MergeRepeat(const MSG& message);
  bool DropOldestRepeat();
  bool DropOldestTap();

  MSG ends_[kEndRequests]{};
  std::size_t endCount_ = 0;
  Waiting slots_[kCapacity]{};
  std::size_t head_ = 0;
  std::size_t count_ = 0;
  // Each key's state as the program knows it once it has taken every waiting message.
  std::bitset<kKeys> down_;
};

}  // namespace platform
