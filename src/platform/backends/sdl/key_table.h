#pragma once
// Which key of the keyboard is which in the window, as data in one place: the virtual key that
// each key that the window passes on becomes, and the keys that are the window's own controls
// (fullscreen, a screenshot), which never reach the stand-in. A key or a control is added by
// adding a row; the event code only reads the rows.

#include <cstdint>
#include <span>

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

struct KeyTable {
  std::span<const KeyRow> keys;
  std::span<const ControlRow> controls;
};

// The window's rows: letters, digits, function keys, the keypad, the arrows and the other named
// keys as the virtual keys of the same names; F11 and Alt+Enter toggle fullscreen, F12 and Print
// take a screenshot.
const KeyTable& DefaultKeyTable();

// The virtual key of an SDL key, or 0 for a key that the window does not pass on.
std::uint32_t VirtualKeyOf(const KeyTable& bindings, SdlKey key);

}  // namespace platform
