/*
 * Collects changed runs as per-cell flags and turns each finished row of cells into rectangles.
 * Begin comes first, then Add for a pixel row's runs and EndRow for that row, even one without
 * runs, since the closing EndRow makes the rectangles and clears the flags. Rects views the
 * vector's own memory, so a later Begin can invalidate it.
 */
#include "platform/pixels/changed_cells.h"

#include <algorithm>

namespace platform {

void ChangedCells::Begin(std::uint32_t width, std::uint32_t height, std::uint32_t widthShift,
                         std::uint32_t rowShift) {
  width_ = width;
  height_ = height;
  widthShift_ = std::min<std::uint32_t>(widthShift, 16);
  rowShift_ = std::min<std::uint32_t>(rowShift, 16);
  // Rounds up, in 64 bits so that a huge width cannot wrap: 100 pixels in 16-pixel cells make 7.
  cellColumns_ = static_cast<std::uint32_t>((std::uint64_t{width} + (1u << widthShift_) - 1) >> widthShift_);
  // In every row of cells at most one rectangle for every other cell.
  const std::uint64_t cellRows = (std::uint64_t{height} + (1u << rowShift_) - 1) >> rowShift_;
  // 7 columns give at most 7 / 2 + 1 = 4, so EndRow can write without growing rects_.
  mostRects_ = static_cast<std::size_t>(cellRows * (cellColumns_ / 2 + 1));
  if (changed_.size() < cellColumns_) changed_.resize(cellColumns_);
  if (rects_.size() < mostRects_) rects_.resize(mostRects_);
  std::fill(changed_.begin(), changed_.begin() + cellColumns_, std::uint8_t{0});
  count_ = 0;
  rowOfCellsChanged_ = false;
}

void ChangedCells::Add(const PixelRun& run) {
  if (run.end <= run.first) return;
  // The run's end is exclusive: in 16-pixel cells, 10 to 32 marks cells 0 and 1.
  std::fill(changed_.begin() + (run.first >> widthShift_),
            changed_.begin() + ((run.end - 1) >> widthShift_) + 1, std::uint8_t{1});
  rowOfCellsChanged_ = true;
}

void ChangedCells::EndRow(std::uint32_t row) {
  const std::uint32_t rowMask = (1u << rowShift_) - 1;
  if (((row + 1) & rowMask) != 0 && row + 1 != height_) return;
  if (!rowOfCellsChanged_) return;
  rowOfCellsChanged_ = false;
  const std::uint32_t top = row & ~rowMask;
  for (std::uint32_t cell = 0; cell < cellColumns_;) {
    if (changed_[cell] == 0) {
      ++cell;
      continue;
    }
    const std::uint32_t first = cell;
    while (cell < cellColumns_ && changed_[cell] != 0) changed_[cell++] = 0;
    const std::uint32_t left = first << widthShift_;
    // Cuts off a last cell that overhangs: at width 100, cells 5 and 6 give left 80, width 20.
    rects_[count_++] = PixelRect{left, top, std::min(cell << widthShift_, width_) - left, row + 1 - top};
  }
}

std::span<const PixelRect> ChangedCells::Rects() const { return {rects_.data(), count_}; }

std::size_t ChangedCells::MostRects() const { return mostRects_; }

}  // namespace platform
