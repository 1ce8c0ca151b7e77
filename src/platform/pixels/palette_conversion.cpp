#include "platform/pixels/palette_conversion.h"

namespace platform {

void ConvertRow8To32(const std::uint8_t* from, std::uint32_t* to, std::uint32_t count,
                     const std::uint32_t* lookup) {
  // Eight pixels a step, every lookup done before any store: the stores cannot change what the
  // loads read, so the loads of one step all go out together instead of waiting on the stores of
  // the pixel before.
  std::uint32_t column = 0;
  for (; column + 8 <= count; column += 8) {
    const std::uint32_t p0 = lookup[from[column]];
    const std::uint32_t p1 = lookup[from[column + 1]];
    const std::uint32_t p2 = lookup[from[column + 2]];
    const std::uint32_t p3 = lookup[from[column + 3]];
    const std::uint32_t p4 = lookup[from[column + 4]];
    const std::uint32_t p5 = lookup[from[column + 5]];
    const std::uint32_t p6 = lookup[from[column + 6]];
    const std::uint32_t p7 = lookup[from[column + 7]];
    to[column] = p0;
    to[column + 1] = p1;
    to[column + 2] = p2;
    to[column + 3] = p3;
    to[column + 4] = p4;
    to[column + 5] = p5;
    to[column + 6] = p6;
    to[column + 7] = p7;
  }
  for (; column < count; ++column) to[column] = lookup[from[column]];
}

}  // namespace platform
