#pragma once
// The program's icon for desktops: the night sky of the demo, a few of its stars, the corner of the
// arena's rail and the white worm sweeping across it, drawn as 16 x 16 pixel art in the display
// palette and widened by whole numbers to the usual icon sizes, so every size keeps crisp pixels.

#include <array>
#include <cstdint>

#include "indexed_image.h"

namespace tools {

// The sizes that the desktop's icon theme takes, each a whole multiple of the 16 x 16 drawing.
inline constexpr std::array<std::uint32_t, 6> kIconSizes = {16, 32, 48, 64, 128, 256};

// The icon at `size` x `size` pixels; `size` must be a multiple of 16. Every pixel is painted (no
// palette index 0), so the picture is opaque.
IndexedImage MakeIcon(std::uint32_t size);

}  // namespace tools
