#include "platform/backends/sdl/key_table.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>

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
  for (const Case& test : cases)
    EXPECT_EQ(platform::VirtualKeyOf(platform::DefaultKeyTable(), test.key), test.virtualKey)
        << SDL_GetKeyName(test.key);
}

// A key in two rows would be shadowed by the first; a control row's key is either the window's
// whatever is held, or only with Alt, never both.
TEST(KeyBindingsTest, NoKeyIsBoundTwice) {
  const platform::KeyTable& bindings = platform::DefaultKeyTable();
  for (std::size_t first = 0; first < bindings.keys.size(); ++first) {
    const platform::KeyRow& row = bindings.keys[first];
    EXPECT_LE(row.firstKey, row.lastKey);
    for (std::size_t other = first + 1; other < bindings.keys.size(); ++other) {
      const platform::KeyRow& next = bindings.keys[other];
      EXPECT_TRUE(next.lastKey < row.firstKey || next.firstKey > row.lastKey)
          << SDL_GetKeyName(row.firstKey) << " and " << SDL_GetKeyName(next.firstKey);
    }
  }
  for (std::size_t first = 0; first < bindings.controls.size(); ++first)
    for (std::size_t other = first + 1; other < bindings.controls.size(); ++other)
      EXPECT_NE(bindings.controls[first].key, bindings.controls[other].key)
          << SDL_GetKeyName(bindings.controls[first].key);
}

}  // namespace
