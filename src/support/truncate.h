#pragma once
// Conversion of an arena coordinate to whole pixels.

#include <cstdint>

// Truncates toward zero to a 32-bit integer. A value outside the 32-bit range (a worm that has
// travelled for weeks) or NaN gives INT32_MIN, as the processor's own conversion does, instead
// of the undefined behaviour of a plain cast.
constexpr std::int32_t TruncateToInt32(double value) {
  if (value > -2147483649.0 && value < 2147483648.0) return static_cast<std::int32_t>(value);
  return INT32_MIN;
}
