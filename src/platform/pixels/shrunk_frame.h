#pragma once
// A frame shown smaller than it is, where a window cannot hold it whole (a recording played back on
// a smaller screen than it was made on): every Nth pixel of every Nth row, from the first, N the
// smallest whole number that makes the picture fit. Nothing is blended, so the colours stay the
// display's own.

#include <cstdint>
#include <vector>

#include "platform/backends/backend.h"

namespace platform {

// The smallest N that shrinks a width x height frame into an area of the given size: 1 when it
// fits already, or when the area is empty (nothing is shown then anyway).
std::uint32_t ShrinkDivisor(std::uint32_t width, std::uint32_t height, std::uint32_t areaWidth,
                            std::uint32_t areaHeight);

// The frame at 1/divisor of its size (rounded up) across and down, its pixels in `pixels`, which
// keeps its memory from one frame to the next; it has no number and no changes. A divisor of 1
// gives the frame itself.
Frame ShrinkFrame(const Frame& frame, std::uint32_t divisor, std::vector<std::uint8_t>* pixels);

}  // namespace platform
