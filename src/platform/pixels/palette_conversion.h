#pragma once
// The present's conversion of an 8-bit palettised row into 32-bit window pixels, through a table
// of the window's value for each of the 256 palette entries. The one place where the palettised
// picture becomes the window's pixels, shared by the backends that show it.

#include <cstdint>

namespace platform {

// Writes lookup[from[i]] to to[i] for every i below count. The rows must not overlap.
void ConvertRow8To32(const std::uint8_t* from, std::uint32_t* to, std::uint32_t count,
                     const std::uint32_t* lookup);

}  // namespace platform
