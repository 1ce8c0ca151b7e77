/*
 * Checks how ChangedCells turns the changed pixel runs of a picture into rectangles made of cells,
 * each 1 << widthShift pixels wide and 1 << rowShift rows high. The calls follow a fixed order:
 * Begin with the picture's shape, then row by row from the top the runs through Add and one
 * EndRow, and finally Rects. One test compares exact rectangles, the other checks random pictures
 * against its own map of changed pixels. Both reuse a single object, so Begin must discard what
 * the previous picture left.
 */
#include "platform/pixels/changed_cells.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using platform::ChangedCells;
using platform::PixelRect;
using platform::PixelRun;

// A changed run of one row.
struct RowRun {
  std::uint32_t row;
  // The end is exclusive: {40, 41} is pixel 40 alone.
  PixelRun run;
};

std::string Rects(ChangedCells& cells, std::uint32_t width, std::uint32_t height, std::uint32_t widthShift,
                  std::uint32_t rowShift, const std::vector<RowRun>& runs) {
  cells.Begin(width, height, widthShift, rowShift);
  // The runs must be sorted by row. This index only moves forward, so a run whose row has already
  // passed would never be added, nor would any after it.
  std::size_t next = 0;
  for (std::uint32_t row = 0; row < height; ++row) {
    for (; next < runs.size() && runs[next].row == row; ++next) cells.Add(runs[next].run);
    // Rows without a run are ended too.
    cells.EndRow(row);
  }
  // The rectangles are written in the order they are returned, so the expected texts fix that
  // order as well.
  std::ostringstream text;
  for (const PixelRect& rect : cells.Rects())
    text << '(' << rect.x << ',' << rect.y << ' ' << rect.width << 'x' << rect.height << ')';
  return text.str();
}

// The cells that changed runs touch, neighbours in a row of cells joined, cut at the picture's
// right and bottom edges.
TEST(ChangedCellsTest, ChangedCellsBecomeRectangles) {
  struct Case {
    const char* name;
    std::uint32_t width;
    std::uint32_t height;
    std::vector<RowRun> runs;
    const char* rects;
  };
  // Cells of 32 x 8.
  const Case cases[] = {
      {"nothing", 100, 20, {}, ""},
      {"one pixel", 100, 20, {{3, {40, 41}}}, "(32,0 32x8)"},
      {"a run over a cell's edge", 100, 20, {{3, {30, 34}}}, "(0,0 64x8)"},
      {"two cells apart", 100, 20, {{3, {0, 1}}, {4, {70, 71}}}, "(0,0 32x8)(64,0 32x8)"},
      {"the cut last cell and row", 100, 20, {{19, {99, 100}}}, "(96,16 4x4)"},
      {"rows of cells apart", 100, 20, {{0, {5, 6}}, {9, {5, 6}}}, "(0,0 32x8)(0,8 32x8)"},
      {"every cell of a row of cells", 100, 20, {{8, {0, 100}}}, "(0,8 100x8)"},
  };
  ChangedCells cells;
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // Shifts 5 and 3 give the cells of 32 x 8. Pixel 99 of row 19 lies in cell 99 >> 5 = 3 of cell
    // row 19 >> 3 = 2, so its rectangle starts at (96,16) and is cut to 4x4 by the 100 x 20
    // picture.
    EXPECT_EQ(Rects(cells, test.width, test.height, 5, 3, test.runs), test.rects);
  }
}

// Random runs on pictures of random sizes and cells: the rectangles lie in the picture, do not
// overlap, hold every changed pixel, and each of their cells holds a change; the memory made ready
// by Begin is enough for them.
TEST(ChangedCellsTest, RandomRunsAreAllCovered) {
  // The fixed seed repeats the same pictures on every run, so the round number in a failure is
  // enough to find it again.
  std::mt19937 random(3);
  ChangedCells cells;
  for (int round = 0; round < 400; ++round) {
    const std::uint32_t width = 1 + random() % 120;
    const std::uint32_t height = 1 + random() % 40;
    // Cells range from 1 to 64 pixels wide and from 1 to 16 rows high, so some are larger than the
    // whole picture.
    const std::uint32_t widthShift = random() % 7;
    const std::uint32_t rowShift = random() % 5;
    const std::uint32_t cellWidth = 1u << widthShift;
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<std::uint8_t> changed(std::size_t{width} * height, 0);
    cells.Begin(width, height, widthShift, rowShift);
    const std::uint32_t density = random() % 4;
    for (std::uint32_t row = 0; row < height; ++row) {
      for (std::uint32_t x = 0; x < width;) {
        // Density 0 allows gaps of up to 200 pixels in pictures at most 120 wide, which leaves
        // many rows without a run.
        const std::uint32_t gap = 1 + random() % (density == 0 ? 200 : 8);
        // The gap is at least 1, so runs in a row come in ascending order and never touch.
        const std::uint32_t first = x + gap;
        if (first >= width) break;
        // A run is 1 to 20 pixels long, cut at the picture's right edge.
        const std::uint32_t end = std::min(width, first + 1 + static_cast<std::uint32_t>(random() % 20));
        cells.Add(PixelRun{first, end});
        for (std::uint32_t at = first; at < end; ++at) changed[std::size_t{row} * width + at] = 1;
        x = end;
      }
      cells.EndRow(row);
    }
    ASSERT_LE(cells.Rects().size(), cells.MostRects());
    std::vector<std::uint8_t> covered(changed.size(), 0);
    for (const PixelRect& rect : cells.Rects()) {
      ASSERT_GT(rect.width, 0u);
      ASSERT_GT(rect.height, 0u);
      ASSERT_LE(rect.x + rect.width, width);
      ASSERT_LE(rect.y + rect.height, height);
      for (std::uint32_t y = rect.y; y < rect.y + rect.height; ++y)
        for (std::uint32_t x = rect.x; x < rect.x + rect.width; ++x) {
          ASSERT_EQ(covered[std::size_t{y} * width + x], 0) << "rectangles overlap at " << x << ", " << y;
          covered[std::size_t{y} * width + x] = 1;
        }
      // Each cell of the rectangle holds a changed pixel.
      for (std::uint32_t cellX = rect.x; cellX < rect.x + rect.width; cellX += cellWidth) {
        // Rectangles start on a cell's edge and span one row of cells, so stepping by cellWidth
        // visits whole cells and the rectangle's height is the cell's. The last cell may be cut by
        // the right edge.
        bool any = false;
        for (std::uint32_t y = rect.y; y < rect.y + rect.height; ++y)
          for (std::uint32_t x = cellX; x < std::min(cellX + cellWidth, width); ++x)
            any = any || changed[std::size_t{y} * width + x] != 0;
        EXPECT_TRUE(any) << "the cell at " << cellX << ", " << rect.y << " holds no change";
      }
    }
    // Only this direction is required: a covered pixel may be unchanged, because a rectangle takes
    // in the whole cell around a change.
    for (std::size_t at = 0; at < changed.size(); ++at)
      if (changed[at] != 0) {
        ASSERT_EQ(covered[at], 1) << "pixel " << at % width << ", " << at / width << " is in no rectangle";
      }
  }
}

}  // namespace
