/*
 * Turns a row of 8-bit indices into 32-bit pixels; lookup needs an entry for every index in the
 * row.
 */
#include "platform/palette_conversion.h"

namespace platform {

void ConvertRow8To32(const std::uint8_t* from, std::uint32_t* to, std::uint32_t count,
                     const std::uint32_t* lookup) {
  for (std::uint32_t column = 0; column < count; ++column) to[column] = lookup[from[column]];
}

}  // namespace platform
