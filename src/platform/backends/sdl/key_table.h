#pragma once
// Which key of the keyboard is which in the window, as data in one place: the virtual key that
// each key that the window passes on becomes (fixed rows), the keys that the user binds to the
// demo's arrows and Escape, and the keys that are the window's own controls (fullscreen, a
// screenshot), which never reach the stand-in. A key is added by adding a row; the event code only
// asks the table.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/backends/sdl/key_bindings.h"

namespace platform {

// An SDL key code (SDL_Keycode), kept out of this header so that it needs no SDL.
using SdlKey = std::int32_t;

// SDL's keys firstKey to lastKey, whose codes follow one another without a gap, become the
// virtual keys from firstVirtualKey on, one for one; a row of one key has firstKey == lastKey.
struct KeyRow {
  SdlKey firstKey;
  SdlKey lastKey;
  std::uint32_t firstVirtualKey;
};

// What a key of the window's own asks of the window.
enum class WindowControl : std::uint8_t {
  kNone,
  kFullscreen,  // enter fullscreen, or leave it
  kScreenshot,  // hand the frame on screen to the screenshot sink
};

// The key is the control: with any modifiers, or only pressed together with Alt when `withAlt`
// (the key alone then reaches the stand-in). Every press, auto-repeat and release of a key that
// needs no Alt is the window's; of one that needs Alt, the presses with Alt and the release that
// follows one. The control acts on the first press only.
struct ControlRow {
  SdlKey key;
  bool withAlt;
  WindowControl control;
};

// A key that the user bound to one of the demo's keys: its presses (only those with Alt held when
// `withAlt`) and its releases (whatever is held then) reach the stand-in as `virtualKey`.
struct BoundRow {
  SdlKey key;
  bool withAlt;
  std::uint32_t virtualKey;
};

class KeyTable {
 public:
  // The window's keys with the user's bindings: up, down, left and right are the arrows' virtual
  // keys, quit is Escape's, fullscreen and screenshot the window's controls.
  explicit KeyTable(const KeyBindings& bindings);

  // The fixed rows: letters, digits, function keys, the keypad, the arrows and the other named
  // keys as the virtual keys of the same names.
  static std::span<const KeyRow> PassedKeys();
  std::span<const ControlRow> Controls() const { return controls_; }

  // The virtual key of a press (`pressed`, with Alt held or not) or release of an SDL key, or 0 for
  // a key that the window does not pass on: a key bound by the user becomes its action's virtual
  // key; a key of the fixed rows whose virtual key is one of the actions' (an arrow or Escape that
  // the user did not bind) is not passed on; any other key of the fixed rows is passed on as its
  // row says.
  std::uint32_t VirtualKeyOf(SdlKey key, bool pressed, bool alt) const;

 private:
  std::vector<ControlRow> controls_;
  std::vector<BoundRow> bound_;
};

}  // namespace platform
