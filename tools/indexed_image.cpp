/*
 * Creates, reads, writes and copies pictures held as one flat run of palette indices. Pixel access
 * goes through the two bounds-checked functions, and block copying relies on them for its
 * clipping.
 */
#include "indexed_image.h"

namespace tools {

IndexedImage MakeIndexedImage(std::uint32_t width, std::uint32_t height) {
  IndexedImage image;
  image.width = width;
  image.height = height;
  // Widened before multiplying, so the product is not cut to 32 bits.
  image.pixels.assign(static_cast<std::size_t>(width) * height, 0);
  return image;
}

void SetPixel(IndexedImage& image, int x, int y, std::uint8_t index) {
  // Negative values are ruled out before the casts, which would turn them into huge unsigned ones.
  if (x < 0 || y < 0 || static_cast<std::uint32_t>(x) >= image.width ||
      static_cast<std::uint32_t>(y) >= image.height) {
    return;
  }
  image.pixels[static_cast<std::size_t>(y) * image.width + static_cast<std::uint32_t>(x)] = index;
}

std::uint8_t GetPixel(const IndexedImage& image, int x, int y) {
  if (x < 0 || y < 0 || static_cast<std::uint32_t>(x) >= image.width ||
      static_cast<std::uint32_t>(y) >= image.height) {
    return 0;
  }
  return image.pixels[static_cast<std::size_t>(y) * image.width + static_cast<std::uint32_t>(x)];
}

void CopyBlock(const IndexedImage& source, int sourceX, int sourceY, int width, int height,
               IndexedImage& destination, int x, int y) {
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      // Index 0 is copied like any other, so see-through source pixels erase what was there.
      SetPixel(destination, x + column, y + row, GetPixel(source, sourceX + column, sourceY + row));
    }
  }
}

}  // namespace tools
