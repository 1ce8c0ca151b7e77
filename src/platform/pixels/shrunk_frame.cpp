/*
 * Finds the whole-number step at which a frame fits an area, then samples the frame at that step
 * into the caller's buffer, rows packed without padding.
 */
#include "platform/pixels/shrunk_frame.h"

#include <algorithm>
#include <cstring>

#include "platform/pixels/pixel_format.h"

namespace platform {

std::uint32_t ShrinkDivisor(std::uint32_t width, std::uint32_t height, std::uint32_t areaWidth,
                            std::uint32_t areaHeight) {
  if (areaWidth == 0 || areaHeight == 0) return 1;
  // Rounded up per axis, the larger winning: 1000 pixels into 300 need 4, as 3 would leave 334.
  return std::max({(width + areaWidth - 1) / areaWidth, (height + areaHeight - 1) / areaHeight, 1u});
}

Frame ShrinkFrame(const Frame& frame, std::uint32_t divisor, std::vector<std::uint8_t>* pixels) {
  if (divisor <= 1 || frame.pixels == nullptr) return frame;
  const std::uint32_t bytes = BytesPerPixel(frame.bitsPerPixel);
  // Rounding up keeps the last sample inside the frame: width 10 at divisor 4 takes columns 0, 4
  // and 8.
  const std::uint32_t width = (frame.width + divisor - 1) / divisor;
  const std::uint32_t height = (frame.height + divisor - 1) / divisor;
  const std::uint32_t pitch = width * bytes;
  pixels->resize(std::size_t{pitch} * height);
  for (std::uint32_t y = 0; y < height; ++y) {
    const std::uint8_t* from = frame.pixels + std::size_t{y} * divisor * frame.pitch;
    std::uint8_t* to = pixels->data() + std::size_t{y} * pitch;
    for (std::uint32_t x = 0; x < width; ++x)
      std::memcpy(to + std::size_t{x} * bytes, from + std::size_t{x} * divisor * bytes, bytes);
  }
  // Points into `pixels`, so resizing that vector can invalidate it.
  return Frame{.pixels = pixels->data(),
               .pitch = pitch,
               .width = width,
               .height = height,
               .bitsPerPixel = frame.bitsPerPixel};
}

}  // namespace platform
