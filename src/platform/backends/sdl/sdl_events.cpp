#include "platform/backends/sdl/sdl_events.h"

#include <SDL.h>

#include "platform/backends/sdl/sdl_window.h"

namespace platform {

namespace {

// Keeps out of SDL's queue an auto-repeat that comes right behind an auto-repeat of the same key
// still waiting there, which the message queue would merge into it anyway: under a flood of input
// SDL would otherwise hold every repeat, up to its limit of 65535 events, and then drop whatever
// came next, releases and close requests included. `lastRepeat` holds the key of the auto-repeat
// that came last into SDL's queue, or SDLK_UNKNOWN.
int SDLCALL KeepOutRepeats(void* lastRepeat, SDL_Event* event) {
  auto* last = static_cast<SDL_Keycode*>(lastRepeat);
  const bool repeat = event->type == SDL_KEYDOWN && event->key.repeat != 0;
  if (repeat && event->key.keysym.sym == *last) return 0;
  *last = repeat ? event->key.keysym.sym : SDLK_UNKNOWN;
  return 1;
}

// The pads' clock in microseconds.
std::uint64_t PadClock() { return SDL_GetTicks64() * 1000; }

}  // namespace

volatile std::sig_atomic_t SdlEvents::closeRequested_ = 0;

void SdlEvents::StopFiltering() {
  if (filtering_) SDL_SetEventFilter(nullptr, nullptr);
  filtering_ = false;
}

void SdlEvents::FilterRepeats() {
  if (filtering_) return;
  filtering_ = true;
  lastQueuedRepeat_ = SDLK_UNKNOWN;
  SDL_SetEventFilter(KeepOutRepeats, &lastQueuedRepeat_);
}

bool SdlEvents::TakeCloseRequest(Event* event) {
  if (closeRequested_ == 0) return false;
  closeRequested_ = 0;
  *event = Event{};
  event->kind = EventKind::Close;
  return true;
}

bool SdlEvents::TakePointer(PointerEvent* event) {
  if (pointerCount_ == 0) return false;
  *event = pointer_[pointerFirst_];
  pointerFirst_ = (pointerFirst_ + 1) % pointer_.size();
  --pointerCount_;
  return true;
}

void SdlEvents::KeepPointer(const PointerEvent& event) {
  if (pointerCount_ > 0) {
    PointerEvent& last = pointer_[(pointerFirst_ + pointerCount_ - 1) % pointer_.size()];
    if ((last.kind == PointerEvent::Kind::kMoved && event.kind == PointerEvent::Kind::kMoved) ||
        pointerCount_ == pointer_.size()) {
      last = event;
      return;
    }
  }
  pointer_[(pointerFirst_ + pointerCount_) % pointer_.size()] = event;
  ++pointerCount_;
}

bool SdlEvents::TakeWindowKey(const SDL_KeyboardEvent& key, WindowControl* control) {
  const bool pressed = key.type == SDL_KEYDOWN;
  const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
  for (const ControlRow& row : table_.Controls()) {
    if (row.key != key.keysym.sym) continue;
    if (!row.withAlt || (pressed && alt)) {
      if (row.withAlt) heldWithAlt_ = row.control;
      if (pressed && key.repeat == 0) *control = row.control;
      return true;
    }
  }
  // The release of a key whose press with Alt was taken, whether or not Alt is still held.
  if (!pressed && heldWithAlt_ != WindowControl::kNone) {
    for (const ControlRow& row : table_.Controls()) {
      if (row.withAlt && row.control == heldWithAlt_ && row.key == key.keysym.sym) {
        heldWithAlt_ = WindowControl::kNone;
        return true;
      }
    }
  }
  return false;
}

void SdlEvents::RepeatPadKeys() {
  // Keys still waiting from the pass before go first; a repeat due now comes in a later pass.
  if (padKeyNext_ < padKeys_.count) return;
  padKeys_ = gamepads_.Repeat(PadClock());
  padKeyNext_ = 0;
}

bool SdlEvents::NextPadKey(Event* event) {
  if (padKeyNext_ >= padKeys_.count) return false;
  *event = SdlGamepads::ToDemoEvent(padKeys_.events[padKeyNext_++]);
  return true;
}

bool SdlEvents::Next(const SdlWindow& window, Event* event, WindowControl* control) {
  *control = WindowControl::kNone;
  if (NextPadKey(event)) return true;
  SDL_Event sdlEvent;
  while (SDL_PeepEvents(&sdlEvent, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
    *event = Event{};
    switch (sdlEvent.type) {
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const SDL_KeyboardEvent& key = sdlEvent.key;
        if (TakeWindowKey(key, control)) {
          if (*control != WindowControl::kNone) return false;
          break;
        }
        const std::uint32_t virtualKey = table_.VirtualKeyOf(key.keysym.sym, sdlEvent.type == SDL_KEYDOWN,
                                                             (key.keysym.mod & KMOD_ALT) != 0);
        if (virtualKey == 0) break;
        event->kind = sdlEvent.type == SDL_KEYDOWN ? EventKind::KeyDown : EventKind::KeyUp;
        event->virtualKey = virtualKey;
        event->alt = (key.keysym.mod & KMOD_ALT) != 0;
        event->shift = (key.keysym.mod & KMOD_SHIFT) != 0;
        event->repeat = key.repeat != 0;
        return true;
      }
      case SDL_MOUSEMOTION:
        if (followsPointer_)
          KeepPointer(PointerEvent{PointerEvent::Kind::kMoved, window.PicturePosition(sdlEvent.motion.x),
                                   window.PicturePosition(sdlEvent.motion.y)});
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (followsPointer_ && sdlEvent.button.button == SDL_BUTTON_LEFT)
          KeepPointer(PointerEvent{sdlEvent.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Kind::kPressed
                                                                        : PointerEvent::Kind::kReleased,
                                   window.PicturePosition(sdlEvent.button.x),
                                   window.PicturePosition(sdlEvent.button.y)});
        break;
      case SDL_CONTROLLERDEVICEADDED:
      case SDL_CONTROLLERDEVICEREMOVED:
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
      case SDL_CONTROLLERAXISMOTION:
        padKeys_ = gamepads_.Take(sdlEvent, PadClock());
        padKeyNext_ = 0;
        if (NextPadKey(event)) return true;
        break;
      case SDL_QUIT:
        // The quit that follows the close of the last window is the same request.
        if (windowClosed_) {
          windowClosed_ = false;
          break;
        }
        event->kind = EventKind::Close;
        return true;
      case SDL_WINDOWEVENT: {
        const SDL_WindowEvent& change = sdlEvent.window;
        switch (change.event) {
          case SDL_WINDOWEVENT_CLOSE:
            windowClosed_ = true;
            event->kind = EventKind::Close;
            return true;
          case SDL_WINDOWEVENT_MOVED:
            event->kind = EventKind::Moved;
            event->x = window.PicturePosition(change.data1);
            event->y = window.PicturePosition(change.data2);
            return true;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            event->kind = EventKind::Resized;
            event->width = window.PictureSize(change.data1);
            event->height = window.PictureSize(change.data2);
            return true;
          case SDL_WINDOWEVENT_MINIMIZED:
            event->kind = EventKind::Minimized;
            return true;
          case SDL_WINDOWEVENT_RESTORED:
            event->kind = EventKind::Restored;
            window.PictureClientSize(&event->width, &event->height);
            return true;
          case SDL_WINDOWEVENT_SHOWN:
            event->kind = EventKind::Shown;
            return true;
          case SDL_WINDOWEVENT_HIDDEN:
            event->kind = EventKind::Hidden;
            return true;
          default:
            break;
        }
        break;
      }
      default:
        break;
    }
  }
  lastQueuedRepeat_ = SDLK_UNKNOWN;  // nothing waits in SDL's queue now
  return false;
}

}  // namespace platform
