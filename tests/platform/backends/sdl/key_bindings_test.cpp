/*
 * Checks how key names become chords and back, and that the default bindings survive that round
 * trip. ParseKeyChord returns success, fills the chord, and on failure explains itself in a
 * string; the tests pin down all three. The names and key codes are SDL's own.
 */
#include "platform/backends/sdl/key_bindings.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using platform::KeyAction;
using platform::KeyChord;

// SDL's names are read without SDL's video (or anything of SDL) started: the test starts none.
TEST(KeyBindingsTest, SdlKeyNamesWithAndWithoutAlt) {
  ASSERT_EQ(SDL_WasInit(0), 0u);
  struct Case {
    std::string text;
    KeyChord chord;
  };
  // Names match in any case, and a leading Alt+ is taken off before the key is looked up. A lone +
  // is therefore the plus key, and Alt++ is that key with Alt.
  const Case cases[] = {
      {"Up", {SDLK_UP, false}},
      {"up", {SDLK_UP, false}},
      {"W", {SDLK_w, false}},
      {"w", {SDLK_w, false}},
      {"Return", {SDLK_RETURN, false}},
      {"Alt+Return", {SDLK_RETURN, true}},
      {"alt+return", {SDLK_RETURN, true}},
      {"ALT+F11", {SDLK_F11, true}},
      {"Keypad Enter", {SDLK_KP_ENTER, false}},
      {"Space", {SDLK_SPACE, false}},
      {"PrintScreen", {SDLK_PRINTSCREEN, false}},
      {"Left Shift", {SDLK_LSHIFT, false}},
      {"+", {SDLK_PLUS, false}},
      {"Alt++", {SDLK_PLUS, true}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.text);
    KeyChord chord;
    std::string why;
    ASSERT_TRUE(platform::ParseKeyChord(test.text, &chord, &why)) << why;
    EXPECT_EQ(chord, test.chord);
  }
  EXPECT_EQ(SDL_WasInit(0), 0u);
}

TEST(KeyBindingsTest, UnknownNamesSayWhichInOneLine) {
  // Alt is the only modifier taken, and only once. The name with a NUL inside is built with its
  // length, since a plain literal would end at the NUL.
  const std::string cases[] = {"",
                               "Alt+",
                               "Nonsense",
                               "Ctrl+W",
                               "Alt+Alt+W",
                               "Up Arrow",
                               "Alt+Upp",
                               "W\nQ",
                               std::string("W\0Q", 3),
                               std::string(200, 'W')};
  for (const std::string& text : cases) {
    SCOPED_TRACE(::testing::PrintToString(text));
    // A value that no parse would give, so that the check below shows a failed parse leaves the
    // caller's chord alone.
    KeyChord chord{12345, true};
    std::string why;
    EXPECT_FALSE(platform::ParseKeyChord(text, &chord, &why));
    EXPECT_EQ(chord, (KeyChord{12345, true}));
    EXPECT_EQ(why.rfind("no key is called \"", 0), 0u) << why;
    EXPECT_EQ(why.find('\n'), std::string::npos);
    EXPECT_EQ(why.find('\0'), std::string::npos);
    // The message quotes the user's text, yet stays short even for the name of 200 letters.
    EXPECT_LT(why.size(), 100u);
  }
}

// The defaults are the window's own keys, and each reads back from the name that it is printed as.
TEST(KeyBindingsTest, DefaultsReadBackFromTheirNames) {
  const platform::KeyBindings defaults = platform::DefaultKeyBindings();
  EXPECT_EQ(defaults.Of(KeyAction::kLeft), (std::vector<KeyChord>{{SDLK_LEFT, false}}));
  EXPECT_EQ(defaults.Of(KeyAction::kFullscreen),
            (std::vector<KeyChord>{{SDLK_F11, false}, {SDLK_RETURN, true}, {SDLK_KP_ENTER, true}}));
  // The cast needs the actions to be numbered from 0 without gaps up to kKeyActionCount.
  for (std::size_t index = 0; index < platform::kKeyActionCount; ++index) {
    const auto action = static_cast<KeyAction>(index);
    KeyAction found;
    ASSERT_TRUE(platform::FindKeyAction(platform::KeyActionName(action), &found));
    EXPECT_EQ(found, action);
    ASSERT_FALSE(defaults.Of(action).empty());
    for (const KeyChord& chord : defaults.Of(action)) {
      const std::string name = platform::KeyChordName(chord);
      SCOPED_TRACE(name);
      KeyChord read;
      std::string why;
      ASSERT_TRUE(platform::ParseKeyChord(name, &read, &why)) << why;
      EXPECT_EQ(read, chord);
    }
  }
  KeyAction none;
  // A key's name is not an action's name, so this lookup fails although ParseKeyChord accepts the
  // same text.
  EXPECT_FALSE(platform::FindKeyAction("Up", &none));
  EXPECT_FALSE(platform::FindKeyAction("jump", &none));
}

}  // namespace
