#pragma once
// The widening of a colour channel of any width to the 8 bits of a colour: the one rule by which
// the display's 16-bit pixels (LoadPixel, and so the windows and the PNG writer) and the BMP
// reader's bit fields become colours, so that the same pixel has the same colour everywhere.
//
// A channel value stands for value / maximum of full intensity; its 8-bit level is the nearest
// one, value * 255 / maximum rounded. 0 stays 0 and the maximum becomes 255, and for a channel of
// up to 8 bits the level's top bits are the value again, so narrowing the colour back (as a 16-bit
// window surface or StorePixel does) gives the pixel it came from. Header-only: the BMP reader is
// built on its own, for the fuzzers.

#include <cstdint>

namespace platform {

// `value` of a channel whose largest value is `maximum` (1 or more; value at most maximum), as
// the nearest of 0 to 255.
constexpr std::uint8_t WidenChannel(std::uint32_t value, std::uint32_t maximum) {
  return static_cast<std::uint8_t>((std::uint64_t{value} * 255 + maximum / 2) / maximum);
}

}  // namespace platform
