/*
 * Decides what an SDL key becomes: a virtual key, a control of the window, or nothing. The
 * constructor flattens the user's bindings into two lists, one of virtual keys for VirtualKeyOf
 * and one of window controls that callers read through Controls. VirtualKeyOf searches the bound
 * keys first and falls back on the fixed rows. It does not look at the controls, so a caller has
 * to test those before it asks.
 */
#include "platform/backends/sdl/key_table.h"

#include <SDL.h>

#include <algorithm>
#include <type_traits>

#include "platform/win32/win32_types.h"

namespace platform {

namespace {

// The header declares the key type without SDL; this stops the build if the two ever differ.
static_assert(std::is_same_v<SDL_Keycode, SdlKey>);

constexpr KeyRow Key(SDL_Keycode key, WPARAM virtualKey) {
  return KeyRow{key, key, static_cast<std::uint32_t>(virtualKey)};
}

constexpr KeyRow Keys(SDL_Keycode first, SDL_Keycode last, WPARAM firstVirtualKey) {
  return KeyRow{first, last, static_cast<std::uint32_t>(firstVirtualKey)};
}

// Keypad 0 has a row of its own because SDL's code for it follows keypad 9, while the virtual keys
// put it before 1.
constexpr KeyRow kKeys[] = {
    Keys(SDLK_a, SDLK_z, 'A'),
    Keys(SDLK_0, SDLK_9, '0'),
    Keys(SDLK_F1, SDLK_F12, VK_F1),
    Key(SDLK_KP_0, VK_NUMPAD0),
    Keys(SDLK_KP_1, SDLK_KP_9, VK_NUMPAD0 + 1),
    Key(SDLK_LEFT, VK_LEFT),
    Key(SDLK_RIGHT, VK_RIGHT),
    Key(SDLK_UP, VK_UP),
    Key(SDLK_DOWN, VK_DOWN),
    Key(SDLK_ESCAPE, VK_ESCAPE),
    Key(SDLK_RETURN, VK_RETURN),
    Key(SDLK_KP_ENTER, VK_RETURN),
    Key(SDLK_SPACE, VK_SPACE),
    Key(SDLK_TAB, VK_TAB),
    Key(SDLK_BACKSPACE, VK_BACK),
    Key(SDLK_LSHIFT, VK_SHIFT),
    Key(SDLK_RSHIFT, VK_SHIFT),
    Key(SDLK_LCTRL, VK_CONTROL),
    Key(SDLK_RCTRL, VK_CONTROL),
    Key(SDLK_LALT, VK_MENU),
    Key(SDLK_RALT, VK_MENU),
    Key(SDLK_HOME, VK_HOME),
    Key(SDLK_END, VK_END),
    Key(SDLK_PAGEUP, VK_PRIOR),
    Key(SDLK_PAGEDOWN, VK_NEXT),
    Key(SDLK_INSERT, VK_INSERT),
    Key(SDLK_DELETE, VK_DELETE),
    Key(SDLK_COMMA, VK_OEM_COMMA),
    Key(SDLK_PERIOD, VK_OEM_PERIOD),
    Key(SDLK_KP_MULTIPLY, VK_MULTIPLY),
    Key(SDLK_KP_PLUS, VK_ADD),
    Key(SDLK_KP_MINUS, VK_SUBTRACT),
    Key(SDLK_KP_PERIOD, VK_DECIMAL),
    Key(SDLK_KP_DIVIDE, VK_DIVIDE),
};

// The virtual key that each of the demo's actions reaches the stand-in as.
struct ActionKey {
  KeyAction action;
  WPARAM virtualKey;
};
// Also the list of virtual keys that the fixed rows may not produce: an action added here cuts off
// its fixed key until the user binds one.
constexpr ActionKey kActionKeys[] = {
    {KeyAction::kUp, VK_UP},       {KeyAction::kDown, VK_DOWN},   {KeyAction::kLeft, VK_LEFT},
    {KeyAction::kRight, VK_RIGHT}, {KeyAction::kQuit, VK_ESCAPE},
};

struct ActionControl {
  KeyAction action;
  WindowControl control;
};
constexpr ActionControl kActionControls[] = {
    {KeyAction::kFullscreen, WindowControl::kFullscreen},
    {KeyAction::kScreenshot, WindowControl::kScreenshot},
};

// The distance from the row's first key carries over: SDLK_c is 2 past SDLK_a, so it gives 'A' +
// 2, which is 'C'.
std::uint32_t PassedVirtualKey(SdlKey key) {
  for (const KeyRow& row : kKeys)
    if (key >= row.firstKey && key <= row.lastKey)
      return row.firstVirtualKey + static_cast<std::uint32_t>(key - row.firstKey);
  return 0;
}

}  // namespace

KeyTable::KeyTable(const KeyBindings& bindings) {
  // Rows follow the order of kActionKeys and the first match wins, so a chord bound to both up and
  // down acts as up.
  for (const ActionKey& action : kActionKeys)
    for (const KeyChord& chord : bindings.Of(action.action))
      bound_.push_back(BoundRow{chord.key, chord.alt, static_cast<std::uint32_t>(action.virtualKey)});
  for (const ActionControl& action : kActionControls)
    for (const KeyChord& chord : bindings.Of(action.action))
      controls_.push_back(ControlRow{chord.key, chord.alt, action.control});
}

std::span<const KeyRow> KeyTable::PassedKeys() { return kKeys; }

std::uint32_t KeyTable::VirtualKeyOf(SdlKey key, bool pressed, bool alt) const {
  // A release matches without Alt because Alt may be let go first, and the virtual key would then
  // miss its release.
  for (const BoundRow& row : bound_)
    if (row.key == key && (!row.withAlt || alt || !pressed)) return row.virtualKey;
  const std::uint32_t passed = PassedVirtualKey(key);
  // With quit bound to Q alone, Escape still finds VK_ESCAPE in the fixed rows, but that belongs
  // to an action, so the result is 0.
  const bool anAction =
      std::any_of(std::begin(kActionKeys), std::end(kActionKeys),
                  [passed](const ActionKey& action) { return action.virtualKey == passed; });
  return anAction ? 0 : passed;
}

}  // namespace platform
