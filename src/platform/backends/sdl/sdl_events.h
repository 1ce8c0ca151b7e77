#pragma once
// The window system's events as the stand-in's: SDL's key and window events translated through the
// key bindings (the window's own keys taken out as controls), a close asked for from outside
// (a signal), the quit that SDL sends behind a window's close request dropped, and the filter that
// keeps a flood of auto-repeats out of SDL's queue. The pointer (the mouse's moves and its left
// button) is taken only for a program that asks for it, apart from the stand-in's events, so that
// the demo and its recordings never see it.

#include <array>
#include <csignal>
#include <cstddef>
#include <cstdint>

#include "platform/backends/sdl/key_table.h"
#include "platform/seam/backend.h"

struct SDL_KeyboardEvent;

namespace platform {

class SdlWindow;

// The pointer's move, or a press or release of its left button, at (x, y) in picture pixels.
struct PointerEvent {
  enum class Kind : std::uint8_t { kMoved, kPressed, kReleased };
  Kind kind = Kind::kMoved;
  std::int32_t x = 0;
  std::int32_t y = 0;
};

class SdlEvents {
 public:
  // The most pointer events kept between two takings; moves that follow a move are merged into it.
  static constexpr std::size_t kKeptPointerEvents = 16;

  SdlEvents() = default;
  SdlEvents(const SdlEvents&) = delete;
  SdlEvents& operator=(const SdlEvents&) = delete;

  // Keeps out of SDL's queue an auto-repeat that comes right behind an auto-repeat of the same key
  // still waiting there, from now on; once SDL's video runs. Only the first call sets it.
  void FilterRepeats();
  // Takes the filter away again, before the video stops.
  void StopFiltering();
  // From now on the pointer's events are kept for TakePointer.
  void FollowPointer() { followsPointer_ = true; }
  // The oldest pointer event kept, once; false when none is.
  bool TakePointer(PointerEvent* event);

  // A window was opened: the close requests of the one before are over.
  void WindowOpened() { windowClosed_ = false; }

  // Asks for a Close before any other event. Safe to call from a signal handler.
  static void RequestClose() { closeRequested_ = 1; }
  // The Close asked for by RequestClose, once.
  bool TakeCloseRequest(Event* event);

  // Takes what SDL gathered for the pass, without gathering more (SDL_PollEvent would gather again
  // for every event, and never end a pass while events keep coming). True with the next event for
  // the stand-in; false with `control` set when one of the window's own keys asks for it (the
  // caller carries it out and asks again), false with WindowControl::kNone when nothing waits.
  bool Next(const SdlWindow& window, Event* event, WindowControl* control);

 private:
  // Whether the key event is one of the window's own (its release too), and the control that it
  // asks for now (only its first press asks).
  bool TakeWindowKey(const SDL_KeyboardEvent& key, WindowControl* control);

  // Keeps the pointer event, merging a move into a move before it; beyond kKeptPointerEvents the
  // newest takes the last place.
  void KeepPointer(const PointerEvent& event);

  const KeyTable& bindings_ = DefaultKeyTable();
  bool followsPointer_ = false;
  std::array<PointerEvent, kKeptPointerEvents> pointer_{};
  std::size_t pointerFirst_ = 0;
  std::size_t pointerCount_ = 0;
  bool filtering_ = false;
  bool windowClosed_ = false;  // SDL follows a window's close request with a quit: report one Close
  // A control whose key needs Alt had its press taken: that key's release is the window's too.
  WindowControl heldWithAlt_ = WindowControl::kNone;
  std::int32_t lastQueuedRepeat_ = 0;  // the SDL key of the auto-repeat that came last into SDL's queue
  static volatile std::sig_atomic_t closeRequested_;
};

}  // namespace platform
