#pragma once
// Which virtual key a key of the web page is: the one that the SDL backend gives for the same key,
// so that the demo and the player take the page's keys as the window's. Pure, so that it is tested
// natively as well.

#include <cstdint>
#include <string_view>

namespace platform {

// The Win32 virtual-key code of a key of the page, or 0 for a key that the stand-in does not pass
// on. `key` is what the key means in the keyboard's layout ("a", "ArrowLeft"); `code` where it sits
// ("KeyA", "Numpad1"), which tells the keypad's keys apart and gives the letters, the digits, "."
// and "," when Shift or the layout changed what they mean ("%" is 5 with Shift, ">" is ".").
std::uint32_t WebVirtualKey(std::string_view key, std::string_view code);

}  // namespace platform
