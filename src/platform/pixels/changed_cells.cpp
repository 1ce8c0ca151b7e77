#include "platform/pixels/changed_cells.h"

#include <algorithm>

namespace platform {

void ChangedCells::Begin(std::uint32_t width, std::uint32_t height, std::uint32_t cellWidth,
                         std::uint32_t cellRows) {
  width_ = width;
  height_ = height;
  cellWidth_ = std::max<std::uint32_t>(cellWidth, 1);
  cellRows_ = std::max<std::uint32_t>(cellRows, 1);
  cellColumns_ = static_cast<std::uint32_t>((std::uint64_t{width} + cellWidth_ - 1) / cellWidth_);
  // In every row of cells at most one rectangle for every other cell.
  mostRects_ = static_cast<std::size_t>((std::uint64_t{height} + cellRows_ - 1) / cellRows_) *
               (cellColumns_ / 2 + 1);
  if (changed_.size() < cellColumns_) changed_.resize(cellColumns_);
  if (rects_.size() < mostRects_) rects_.resize(mostRects_);
  std::fill(changed_.begin(), changed_.begin() + cellColumns_, std::uint8_t{0});
  count_ = 0;
  rowOfCellsChanged_ = false;
}

void ChangedCells::Add(const PixelRun& run) {
  if (run.end <= run.first) return;
  for (std::uint32_t cell = run.first / cellWidth_; cell <= (run.end - 1) / cellWidth_; ++cell) changed_[cell] = 1;
  rowOfCellsChanged_ = true;
}

void ChangedCells::EndRow(std::uint32_t row) {
  if ((row + 1) % cellRows_ != 0 && row + 1 != height_) return;
  if (!rowOfCellsChanged_) return;
  rowOfCellsChanged_ = false;
  const std::uint32_t top = row / cellRows_ * cellRows_;
  for (std::uint32_t cell = 0; cell < cellColumns_;) {
    if (changed_[cell] == 0) {
      ++cell;
      continue;
    }
    const std::uint32_t first = cell;
    while (cell < cellColumns_ && changed_[cell] != 0) changed_[cell++] = 0;
    const std::uint32_t left = first * cellWidth_;
    rects_[count_++] = PixelRect{left, top, std::min(cell * cellWidth_, width_) - left, row + 1 - top};
  }
}

std::span<const PixelRect> ChangedCells::Rects() const { return {rects_.data(), count_}; }

std::size_t ChangedCells::MostRects() const { return mostRects_; }

}  // namespace platform
