/*
 * Turns actions and key chords into their config text and back, and supplies the default chords.
 * Action names come from one table that both directions read. Chord text is an optional Alt prefix
 * and an SDL key name, which SDL itself translates. The two functions that read text write their
 * result only on success.
 */
#include "platform/backends/sdl/key_bindings.h"

#include <SDL.h>
#include <strings.h>

#include "support/printable_text.h"

namespace platform {

namespace {

// In the order of KeyAction, because the enum's value is the index: kQuit is 4, so "quit" stands
// fifth.
constexpr std::string_view kActionNames[kKeyActionCount] = {"up",   "down",       "left",      "right",
                                                            "quit", "fullscreen", "screenshot"};
constexpr std::string_view kAltPrefix = "Alt+";
// Longer than any key name that SDL has.
constexpr std::size_t kLongestKeyName = 64;

}  // namespace

KeyBindings DefaultKeyBindings() {
  KeyBindings bindings;
  bindings.Of(KeyAction::kUp) = {{SDLK_UP, false}};
  bindings.Of(KeyAction::kDown) = {{SDLK_DOWN, false}};
  bindings.Of(KeyAction::kLeft) = {{SDLK_LEFT, false}};
  bindings.Of(KeyAction::kRight) = {{SDLK_RIGHT, false}};
  bindings.Of(KeyAction::kQuit) = {{SDLK_ESCAPE, false}};
  bindings.Of(KeyAction::kFullscreen) = {{SDLK_F11, false}, {SDLK_RETURN, true}, {SDLK_KP_ENTER, true}};
  bindings.Of(KeyAction::kScreenshot) = {{SDLK_F12, false}, {SDLK_PRINTSCREEN, false}};
  return bindings;
}

std::string_view KeyActionName(KeyAction action) { return kActionNames[static_cast<std::size_t>(action)]; }

bool FindKeyAction(std::string_view name, KeyAction* action) {
  for (std::size_t index = 0; index < kKeyActionCount; ++index) {
    if (kActionNames[index] != name) continue;
    *action = static_cast<KeyAction>(index);
    return true;
  }
  return false;
}

bool ParseKeyChord(std::string_view text, KeyChord* chord, std::string* why) {
  KeyChord parsed;
  // The prefix counts only with something after it: "alt+f4" becomes F4 with Alt, while a bare
  // "Alt+" is looked up whole as a key name.
  if (text.size() > kAltPrefix.size() &&
      strncasecmp(text.data(), kAltPrefix.data(), kAltPrefix.size()) == 0) {
    parsed.alt = true;
    text.remove_prefix(kAltPrefix.size());
  }
  // SDL takes the name as a C string: one with a NUL inside, or too long to be a key's, is none.
  if (text.empty() || text.size() > kLongestKeyName || text.find('\0') != std::string_view::npos) {
    *why = "no key is called " + support::Quoted(text, kLongestKeyName);
    return false;
  }
  // A view need not end in a NUL, so SDL gets a copy that does.
  const std::string name(text);
  parsed.key = SDL_GetKeyFromName(name.c_str());
  if (parsed.key == SDLK_UNKNOWN) {
    *why = "no key is called " + support::Quoted(text);
    return false;
  }
  *chord = parsed;
  return true;
}

std::string KeyChordName(const KeyChord& chord) {
  // A key that SDL cannot name adds nothing here, and ParseKeyChord refuses such text.
  return std::string(chord.alt ? kAltPrefix : std::string_view{}) + SDL_GetKeyName(chord.key);
}

}  // namespace platform
