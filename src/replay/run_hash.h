#pragma once
// The short hashes that a recording's checks hold: of the picture that the demo presented and of
// the demo's state. The same on every machine and in the browser: 64-bit integer arithmetic over
// little-endian words.

#include <cstddef>
#include <cstdint>

#include "platform/seam/backend.h"

namespace replay {

// The frame's size, depth and pixels, row by row without the padding between rows.
std::uint64_t HashFrame(const platform::Frame& frame);

// The worm's head state and every segment of its trail, the camera and the view, the steering
// controls and the frame-time measurements: what the capture tool's state lines show, and more.
std::uint64_t HashDemoState();

}  // namespace replay
