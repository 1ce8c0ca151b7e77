#pragma once
// The window's keys as the user chooses them: for each thing a key does in the window (the four
// directions that the demo steers with, quitting, fullscreen, a screenshot), the keys that do it,
// each an SDL key, some with Alt held. A plain value, which the config file fills.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class KeyAction : std::uint8_t { kUp, kDown, kLeft, kRight, kQuit, kFullscreen, kScreenshot };
inline constexpr std::size_t kKeyActionCount = 7;

// An SDL keycode, and whether it counts only with Alt held (Alt+Return); a chord without Alt
// counts whatever modifiers are held, as F11 does in the window.
struct KeyChord {
  std::int32_t key = 0;
  bool alt = false;
  bool operator==(const KeyChord&) const = default;
};

struct KeyBindings {
  std::array<std::vector<KeyChord>, kKeyActionCount> keys;

  const std::vector<KeyChord>& Of(KeyAction action) const { return keys[static_cast<std::size_t>(action)]; }
  std::vector<KeyChord>& Of(KeyAction action) { return keys[static_cast<std::size_t>(action)]; }
  bool operator==(const KeyBindings&) const = default;
};

// The arrows, Escape, F11 and Alt+Return (either Return), F12 and Print.
KeyBindings DefaultKeyBindings();

// The action's name in the config file: "up", "down", "left", "right", "quit", "fullscreen",
// "screenshot"; and the action of a name, false for none.
std::string_view KeyActionName(KeyAction action);
bool FindKeyAction(std::string_view name, KeyAction* action);

// An SDL key name ("Up", "W", "Return", "Keypad Enter"; any case), after "Alt+" when Alt is to be
// held. False, with why in one line, for a name that SDL does not know. Needs no SDL video.
bool ParseKeyChord(std::string_view text, KeyChord* chord, std::string* why);

// The chord as ParseKeyChord reads it: SDL's name for the key, after "Alt+".
std::string KeyChordName(const KeyChord& chord);

}  // namespace platform
