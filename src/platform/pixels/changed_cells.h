#pragma once
// Where a present changed the picture, as rectangles for a window system that can be told which
// parts of a window to show again: the picture is cut into a grid of cells, a cell that a changed
// run touches is changed, and neighbouring changed cells in a row of cells make one rectangle.
// The memory grows with the widest picture and the most rectangles, and is never given back.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/pixels/shown_frame.h"

namespace platform {

// A rectangle of picture pixels.
struct PixelRect {
  std::uint32_t x;
  std::uint32_t y;
  std::uint32_t width;
  std::uint32_t height;
};

class ChangedCells {
 public:
  // Starts a picture of width x height pixels in cells of 2^widthShift x 2^rowShift pixels (each
  // shift at most 16), with no rectangles yet.
  void Begin(std::uint32_t width, std::uint32_t height, std::uint32_t widthShift, std::uint32_t rowShift);
  // A run of the current row changed. Rows come in order, top to bottom.
  void Add(const PixelRun& run);
  // The row is done; after the last row of a row of cells, or of the picture, its rectangles are made.
  void EndRow(std::uint32_t row);
  // The rectangles made so far, top to bottom and left to right.
  std::span<const PixelRect> Rects() const;
  // The most rectangles that the picture begun can have.
  std::size_t MostRects() const;

 private:
  std::vector<std::uint8_t> changed_;  // per cell of the current row of cells
  std::vector<PixelRect> rects_;
  std::size_t mostRects_ = 0;
  std::size_t count_ = 0;
  std::uint32_t width_ = 0;
  std::uint32_t height_ = 0;
  std::uint32_t widthShift_ = 0;
  std::uint32_t rowShift_ = 0;
  std::uint32_t cellColumns_ = 0;
  bool rowOfCellsChanged_ = false;
};

}  // namespace platform
