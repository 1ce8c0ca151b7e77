#pragma once
// An 8-bit picture in memory: one palette index per pixel, rows top first, no padding.

#include <cstdint>
#include <vector>

namespace tools {

struct IndexedImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;  // width * height indices, 0 = see-through
};

// A picture of the given size with every pixel 0.
IndexedImage MakeIndexedImage(std::uint32_t width, std::uint32_t height);

// Sets one pixel; coordinates outside the picture are ignored, so shapes may run off its edges.
void SetPixel(IndexedImage& image, int x, int y, std::uint8_t index);

// Reads one pixel; coordinates outside the picture read as 0.
std::uint8_t GetPixel(const IndexedImage& image, int x, int y);

// Copies a width x height block from (sourceX, sourceY) of one picture to (x, y) of another.
void CopyBlock(const IndexedImage& source, int sourceX, int sourceY, int width, int height,
               IndexedImage& destination, int x, int y);

}  // namespace tools
