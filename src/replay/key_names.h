#pragma once
// The keys that scripts and recordings call by name (+left, -esc); every other key is written by
// its virtual-key code (+key:N). The reader, the writer and the capture tool's help take the names
// from here.

#include <cstdint>
#include <string_view>

#include "platform/win32/win32_types.h"

namespace replay {

struct KeyName {
  std::string_view name;
  std::uint32_t virtualKey;
};

inline constexpr KeyName kKeyNames[] = {
    {"left", VK_LEFT}, {"up", VK_UP}, {"right", VK_RIGHT}, {"down", VK_DOWN}, {"esc", VK_ESCAPE}};

}  // namespace replay
