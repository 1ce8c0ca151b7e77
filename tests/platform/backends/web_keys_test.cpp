// Which virtual key a key of the web page is: the keys by their meaning, then by where they sit for
// those that Shift or the layout changed, the keypad's keys by where they sit, and the keys that
// are not passed on.

#include "platform/backends/web_keys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/win32/win32_types.h"

namespace {

TEST(WebKeysTest, EachKeyIsTheWindowsVirtualKey) {
  struct Case {
    const char* key;
    const char* code;
    std::uint32_t virtualKey;  // 0: not passed on
  };
  const Case cases[] = {
      {"a", "KeyA", 'A'},
      {"A", "KeyA", 'A'},
      {"q", "KeyA", 'Q'},         // a letter by its meaning in the layout
      {"\xD1\x84", "KeyA", 'A'},  // a letter of another script by where it sits
      {"7", "Digit7", '7'},
      {"%", "Digit5", '5'},  // 5 with Shift
      {"&", "Digit1", '1'},  // a layout whose row gives signs without Shift
      {" ", "Space", VK_SPACE},
      {" ", " ", VK_SPACE},  // as the page's gamepads send it
      {".", "Period", VK_OEM_PERIOD},
      {">", "Period", VK_OEM_PERIOD},  // "." with Shift
      {",", "Comma", VK_OEM_COMMA},
      {"<", "Comma", VK_OEM_COMMA},
      {".", "Slash", VK_OEM_PERIOD},  // "." where the layout puts it
      {"1", "Numpad1", VK_NUMPAD0 + 1},
      {"End", "Numpad1", VK_NUMPAD0 + 1},  // without Num Lock
      {"0", "Numpad0", VK_NUMPAD0},
      {"*", "NumpadMultiply", VK_MULTIPLY},
      {".", "NumpadDecimal", VK_DECIMAL},
      {"Enter", "NumpadEnter", VK_RETURN},
      {"ArrowLeft", "ArrowLeft", VK_LEFT},
      {"ArrowDown", "ArrowDown", VK_DOWN},
      {"Escape", "Escape", VK_ESCAPE},
      {"Backspace", "Backspace", VK_BACK},
      {"Home", "Home", VK_HOME},
      {"Delete", "Delete", VK_DELETE},
      {"F1", "F1", VK_F1},
      {"F12", "F12", VK_F1 + 11},
      {"F13", "F13", 0},
      {"F0", "F0", 0},
      {"F01", "F1", 0},
      {"F1x", "", 0},
      {"Dead", "Quote", 0},
      {"/", "Slash", 0},
      {"Unidentified", "", 0},
      {"", "", 0},
      {"NumLock", "NumLock", 0},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(std::string(test.key) + " at " + test.code);
    EXPECT_EQ(platform::WebVirtualKey(test.key, test.code), test.virtualKey);
  }
}

}  // namespace
