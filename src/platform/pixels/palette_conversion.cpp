#include "platform/pixels/palette_conversion.h"

#include <bit>
#include <cstring>

namespace platform {

namespace {

// Index `k` (0 to 7) of eight indices read from memory as one word.
template <int kIndex>
std::uint32_t IndexAt(std::uint64_t indices) {
  constexpr int kShift = std::endian::native == std::endian::little ? 8 * kIndex : 56 - 8 * kIndex;
  return static_cast<std::uint32_t>(indices >> kShift) & 0xFFu;
}

}  // namespace

void ConvertRow8To32(const std::uint8_t* from, std::uint32_t* to, std::uint32_t count,
                     const std::uint32_t* lookup) {
  // Eight pixels a step: their indices read as one word, every lookup done before any store. The
  // stores cannot change what the loads read, so the loads of one step all go out together
  // instead of waiting on the stores of the pixel before, and one load of the indices instead of
  // eight leaves the loads of the table as the step's only other loads.
  std::uint32_t column = 0;
  for (; column + 8 <= count; column += 8) {
    std::uint64_t indices = 0;
    std::memcpy(&indices, from + column, 8);
    const std::uint32_t p0 = lookup[IndexAt<0>(indices)];
    const std::uint32_t p1 = lookup[IndexAt<1>(indices)];
    const std::uint32_t p2 = lookup[IndexAt<2>(indices)];
    const std::uint32_t p3 = lookup[IndexAt<3>(indices)];
    const std::uint32_t p4 = lookup[IndexAt<4>(indices)];
    const std::uint32_t p5 = lookup[IndexAt<5>(indices)];
    const std::uint32_t p6 = lookup[IndexAt<6>(indices)];
    const std::uint32_t p7 = lookup[IndexAt<7>(indices)];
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
