/*
 * Translates a page key into a virtual key by trying rules from the most specific to the most
 * general, where the first match wins. The keypad is told by position, then a character by its
 * meaning, then letters, digits and two punctuation marks by position, and last the function and
 * other named keys by meaning.
 */
#include "platform/backends/web_keys.h"

#include <charconv>

#include "platform/win32/win32_types.h"

namespace platform {
namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

struct Named {
  std::string_view name;
  WPARAM key;
};

}  // namespace

std::uint32_t WebVirtualKey(std::string_view key, std::string_view code) {
  // The keypad comes first because its key text would match the later rules: "Numpad7" with the
  // key "7" must give VK_NUMPAD0 + 7, not '7'. The position decides even when the key means
  // "Home".
  if (code.size() == 7 && code.starts_with("Numpad") && code[6] >= '0' && code[6] <= '9')
    return static_cast<std::uint32_t>(VK_NUMPAD0 + (code[6] - '0'));
  static constexpr Named kKeypad[] = {{"NumpadMultiply", VK_MULTIPLY}, {"NumpadAdd", VK_ADD},
                                      {"NumpadSubtract", VK_SUBTRACT}, {"NumpadDecimal", VK_DECIMAL},
                                      {"NumpadDivide", VK_DIVIDE},     {"NumpadEnter", VK_RETURN}};
  for (const Named& named : kKeypad)
    if (code == named.name) return static_cast<std::uint32_t>(named.key);
  if (key.size() == 1) {
    const char c = key[0];
    // Clearing bit 0x20 turns 'a' (0x61) into 'A' (0x41), the code Win32 uses for that letter with
    // or without Shift.
    if (IsAsciiLetter(c)) return static_cast<std::uint32_t>(c & ~0x20);  // upper case
    if (c >= '0' && c <= '9') return static_cast<std::uint32_t>(c);
    if (c == ' ') return VK_SPACE;
    if (c == '.') return VK_OEM_PERIOD;
    if (c == ',') return VK_OEM_COMMA;
  }
  // Reached when the meaning gave no match, as for a letter key in a non-Latin layout.
  if (code.size() == 4 && code.starts_with("Key") && IsAsciiLetter(code[3]))
    return static_cast<std::uint32_t>(code[3]);
  if (code.size() == 6 && code.starts_with("Digit") && code[5] >= '0' && code[5] <= '9')
    return static_cast<std::uint32_t>(code[5]);
  if (code == "Period") return VK_OEM_PERIOD;
  if (code == "Comma") return VK_OEM_COMMA;
  // "F1" to "F12".
  if (key.size() >= 2 && key.size() <= 3 && key[0] == 'F' && key[1] != '0') {
    // The whole rest must be a number from 1 to 12: "F12" gives VK_F1 + 11, while "F13" falls
    // through. A plain "F" was already taken as a letter.
    std::uint32_t number = 0;
    const char* last = key.data() + key.size();
    const auto [end, status] = std::from_chars(key.data() + 1, last, number);
    if (status == std::errc() && end == last && number >= 1 && number <= 12)
      return static_cast<std::uint32_t>(VK_F1 + (number - 1));
  }
  // Left and right Shift, Control and Alt share one name each, so the sides are not told apart.
  static constexpr Named kNamed[] = {{"ArrowLeft", VK_LEFT},  {"ArrowRight", VK_RIGHT}, {"ArrowUp", VK_UP},
                                     {"ArrowDown", VK_DOWN},  {"Escape", VK_ESCAPE},    {"Enter", VK_RETURN},
                                     {"Tab", VK_TAB},         {"Backspace", VK_BACK},   {"Shift", VK_SHIFT},
                                     {"Control", VK_CONTROL}, {"Alt", VK_MENU},         {"Home", VK_HOME},
                                     {"End", VK_END},         {"PageUp", VK_PRIOR},     {"PageDown", VK_NEXT},
                                     {"Insert", VK_INSERT},   {"Delete", VK_DELETE}};
  for (const Named& named : kNamed)
    if (key == named.name) return static_cast<std::uint32_t>(named.key);
  return 0;
}

}  // namespace platform
