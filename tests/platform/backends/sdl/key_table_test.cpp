#include "platform/backends/sdl/key_table.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <tuple>
#include <vector>

#include "platform/win32/win32_types.h"

namespace {

// Each key of a range becomes its own virtual key, the ends included; a key of no row is not
// passed on.
TEST(KeyBindingsTest, RowsGiveEachKeyItsVirtualKey) {
  struct Case {
    SDL_Keycode key;
    WPARAM virtualKey;
  };
  const Case cases[] = {
      {SDLK_a, 'A'},
      {SDLK_z, 'Z'},
      {SDLK_0, '0'},
      {SDLK_9, '9'},
      {SDLK_F1, VK_F1},
      {SDLK_F12, VK_F12},
      {SDLK_KP_0, VK_NUMPAD0},
      {SDLK_KP_1, VK_NUMPAD0 + 1},
      {SDLK_KP_9, VK_NUMPAD0 + 9},
      {SDLK_SPACE, VK_SPACE},
      {SDLK_HOME, VK_HOME},
      {SDLK_END, VK_END},
      {SDLK_PERIOD, VK_OEM_PERIOD},
      {SDLK_COMMA, VK_OEM_COMMA},
      {SDLK_BACKSPACE, VK_BACK},
      {SDLK_KP_ENTER, VK_RETURN},
      {SDLK_RSHIFT, VK_SHIFT},
      {SDLK_CAPSLOCK, 0},
      {SDLK_SEMICOLON, 0},
  };
  const platform::KeyTable table(platform::DefaultKeyBindings());
  for (const Case& test : cases)
    for (const bool pressed : {true, false})
      EXPECT_EQ(table.VirtualKeyOf(test.key, pressed, false), test.virtualKey) << SDL_GetKeyName(test.key);
}

// A key in two rows would be shadowed by the first; a control row's key is either the window's
// whatever is held, or only with Alt, never both.
TEST(KeyBindingsTest, NoKeyIsBoundTwice) {
  const platform::KeyTable bindings(platform::DefaultKeyBindings());
  const std::span<const platform::KeyRow> keys = platform::KeyTable::PassedKeys();
  for (std::size_t first = 0; first < keys.size(); ++first) {
    const platform::KeyRow& row = keys[first];
    EXPECT_LE(row.firstKey, row.lastKey);
    for (std::size_t other = first + 1; other < keys.size(); ++other) {
      const platform::KeyRow& next = keys[other];
      EXPECT_TRUE(next.lastKey < row.firstKey || next.firstKey > row.lastKey)
          << SDL_GetKeyName(row.firstKey) << " and " << SDL_GetKeyName(next.firstKey);
    }
  }
  const std::span<const platform::ControlRow> controls = bindings.Controls();
  for (std::size_t first = 0; first < controls.size(); ++first)
    for (std::size_t other = first + 1; other < controls.size(); ++other)
      EXPECT_NE(controls[first].key, controls[other].key) << SDL_GetKeyName(controls[first].key);
}

// The user's keys: a key bound to a direction or to quit becomes the arrow or Escape, pressed only
// with Alt held when its binding asks for Alt, released whatever is held; the arrows and Escape
// that no binding names no longer reach the demo; other keys pass as their rows say.
TEST(KeyBindingsTest, BoundKeysBecomeTheArrowsAndEscape) {
  platform::KeyBindings bindings = platform::DefaultKeyBindings();
  bindings.Of(platform::KeyAction::kUp) = {{SDLK_w, false}, {SDLK_UP, false}};
  bindings.Of(platform::KeyAction::kLeft) = {{SDLK_a, false}};
  bindings.Of(platform::KeyAction::kRight) = {{SDLK_d, true}};
  bindings.Of(platform::KeyAction::kQuit) = {{SDLK_q, false}};
  const platform::KeyTable table(bindings);
  struct Case {
    const char* name;
    SDL_Keycode key;
    bool pressed;
    bool alt;
    WPARAM virtualKey;
  };
  const Case cases[] = {
      {"W", SDLK_w, true, false, VK_UP},
      {"W released", SDLK_w, false, false, VK_UP},
      {"Up, bound too", SDLK_UP, true, false, VK_UP},
      {"A", SDLK_a, true, true, VK_LEFT},
      {"Left, no longer bound", SDLK_LEFT, true, false, 0},
      {"Left released", SDLK_LEFT, false, false, 0},
      {"Alt+D", SDLK_d, true, true, VK_RIGHT},
      {"D without Alt", SDLK_d, true, false, 'D'},
      {"D released after Alt", SDLK_d, false, false, VK_RIGHT},
      {"Right, no longer bound", SDLK_RIGHT, true, false, 0},
      {"Down, still bound", SDLK_DOWN, true, false, VK_DOWN},
      {"Q", SDLK_q, true, false, VK_ESCAPE},
      {"Escape, no longer bound", SDLK_ESCAPE, true, false, 0},
      {"S, bound to nothing", SDLK_s, true, false, 'S'},
      {"Space", SDLK_SPACE, true, false, VK_SPACE},
  };
  for (const Case& test : cases)
    EXPECT_EQ(table.VirtualKeyOf(test.key, test.pressed, test.alt), test.virtualKey) << test.name;
}

// Fullscreen and screenshot are the window's controls on the keys that the bindings give them,
// and on no other.
TEST(KeyBindingsTest, ControlsAreTheBindingsKeys) {
  platform::KeyBindings bindings = platform::DefaultKeyBindings();
  bindings.Of(platform::KeyAction::kFullscreen) = {{SDLK_f, false}};
  bindings.Of(platform::KeyAction::kScreenshot) = {{SDLK_p, true}, {SDLK_F12, false}};
  const platform::KeyTable table(bindings);
  std::vector<std::tuple<SDL_Keycode, bool, platform::WindowControl>> controls;
  for (const platform::ControlRow& row : table.Controls())
    controls.emplace_back(row.key, row.withAlt, row.control);
  EXPECT_EQ(controls, (std::vector<std::tuple<SDL_Keycode, bool, platform::WindowControl>>{
                          {SDLK_f, false, platform::WindowControl::kFullscreen},
                          {SDLK_p, true, platform::WindowControl::kScreenshot},
                          {SDLK_F12, false, platform::WindowControl::kScreenshot}}));
}

}  // namespace
