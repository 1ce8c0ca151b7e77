#pragma once
// The screen as a window or a page shows it, in one place: the frame shown last and its number, so
// that a present converts only what differs from it (found by comparison, or taken from a frame's
// own marks when they are from the frame shown); the window's value of each palette entry; the
// scale at which a picture pixel becomes a block of window pixels; and where a present changed the
// picture, as the rectangles that a window system is told of and as their bounds.
//
// A backend keeps one, tells it when its picture can no longer be trusted, and hands each frame to
// Present with the function that converts a run of a row into its own pixels. Its memory grows
// with the largest frame and is never given back: a present allocates only when the frame is larger
// than every frame before.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/pixels/changed_cells.h"
#include "platform/pixels/frame.h"
#include "platform/pixels/pixel_format.h"
#include "platform/pixels/shown_frame.h"

namespace platform {

class Screen {
 public:
  // The grid of the changed rectangles: cells of 2^widthShift x 2^rowShift picture pixels.
  struct Cells {
    std::uint32_t widthShift = 0;
    std::uint32_t rowShift = 0;
  };

  // The window's picture can no longer be trusted to show the frame shown last: the next present
  // shows its frame whole.
  void Forget() {
    shown_.Forget();
    number_ = 0;
  }

  // The window's value of each palette entry, made through `map` (a 0xRRGGBB colour to the value)
  // for the window format `format`: worked out once, again only when the format changes.
  template <typename Map>
  const std::uint32_t* PaletteLookup(std::uint32_t format, Map&& map) {
    if (!lookupMade_ || lookupFormat_ != format) {
      for (std::size_t index = 0; index < lookup_.size(); ++index) {
        const auto pixel = static_cast<std::uint8_t>(index);
        lookup_[index] = map(LoadPixel(&pixel, 8));
      }
      lookupFormat_ = format;
      lookupMade_ = true;
    }
    return lookup_.data();
  }
  // The next lookup is worked out afresh (a new window).
  void ForgetPaletteLookup() { lookupMade_ = false; }

  // Shows the top-left `columns` x `rows` pixels of the frame: calls show(row, from, first, end)
  // for each run [first, end) of row `row` (its pixels at `from`) that must be converted, whole
  // rows when the frame is shown whole. With `cells`, the changed rectangles are made of the runs
  // (Rects); Bounds holds the rectangle that holds every run. True when only changes were shown.
  template <typename ShowRun>
  bool Present(const Frame& frame, std::uint32_t columns, std::uint32_t rows, const Cells* cells,
               ShowRun&& show) {
    static_assert(kChangedPieceBytes == ShownFrame::kPieceBytes);
    const std::uint32_t frameBytes = BytesPerPixel(frame.bitsPerPixel);
    // A frame that says where it differs from the one that the window shows needs no comparison,
    // and is not kept either.
    const FrameChanges* known = frame.changes != nullptr && frame.changes->since != 0 &&
                                        frame.changes->since == number_ &&
                                        shown_.Shows(columns, rows, frameBytes)
                                    ? frame.changes
                                    : nullptr;
    const bool changesOnly = known != nullptr || shown_.Prepare(columns, rows, frameBytes);
    if (cells != nullptr) cells_.Begin(columns, rows, cells->widthShift, cells->rowShift);
    bounds_ = changesOnly ? PixelRect{columns, rows, 0, 0} : PixelRect{0, 0, columns, rows};
    std::uint32_t right = 0;
    std::uint32_t bottom = 0;
    for (std::uint32_t row = 0; row < rows; ++row) {
      const std::uint8_t* from = frame.pixels + std::size_t{row} * frame.pitch;
      if (!changesOnly) {
        shown_.Keep(row, from);
        show(row, from, 0u, columns);
        continue;
      }
      const std::span<const PixelRun> runs =
          known != nullptr ? shown_.MarkedRuns(known->words + std::size_t{row} * known->wordsPerRow)
                           : shown_.ChangedRuns(row, from);
      if (!runs.empty()) {
        for (const PixelRun& run : runs) {
          show(row, from, run.first, run.end);
          if (cells != nullptr) cells_.Add(run);
        }
        bounds_.x = std::min(bounds_.x, runs.front().first);
        right = std::max(right, runs.back().end);
        bounds_.y = std::min(bounds_.y, row);
        bottom = row + 1;
      }
      if (cells != nullptr) cells_.EndRow(row);
    }
    if (changesOnly) {
      bounds_.width = right > bounds_.x ? right - bounds_.x : 0;
      bounds_.height = bottom > bounds_.y ? bottom - bounds_.y : 0;
    }
    number_ = frame.number;
    return changesOnly;
  }

  // The changed rectangles of the last present that had cells, in picture pixels.
  std::span<const PixelRect> Rects() const { return cells_.Rects(); }
  // The changed rectangles as window pixels at `scale`, cut at the window's visible width and
  // height; the memory is kept.
  std::span<const PixelRect> WindowRects(std::uint32_t scale, std::uint32_t visibleWidth,
                                         std::uint32_t windowHeight) {
    const std::span<const PixelRect> changed = cells_.Rects();
    if (windowRects_.size() < cells_.MostRects()) windowRects_.resize(cells_.MostRects());
    for (std::size_t index = 0; index < changed.size(); ++index) {
      const PixelRect& rect = changed[index];
      const std::uint32_t left = rect.x * scale;
      const std::uint32_t top = rect.y * scale;
      windowRects_[index] = PixelRect{left, top, std::min((rect.x + rect.width) * scale, visibleWidth) - left,
                                      std::min((rect.y + rect.height) * scale, windowHeight) - top};
    }
    return {windowRects_.data(), changed.size()};
  }
  // The rectangle that holds every run that the last present showed (empty when none).
  const PixelRect& Bounds() const { return bounds_; }
  // Whether the last present showed frame `number` (not 0): a next frame's changes since it are
  // then taken, as long as the window's picture is still the one that the present left.
  bool Shows(std::uint64_t number) const { return number != 0 && number == number_; }
  // The frame that the last present kept, for a screenshot (ShownFrame::Pixels and the rest).
  const ShownFrame& Shown() const { return shown_; }

 private:
  ShownFrame shown_;
  std::uint64_t number_ = 0;  // the number of the frame that the last present showed
  // On whole cache lines: placed across one more line, the conversion took 12% longer in
  // sdl_present_bench (every_piece/whole).
  alignas(64) std::array<std::uint32_t, 256> lookup_{};
  std::uint32_t lookupFormat_ = 0;
  bool lookupMade_ = false;
  ChangedCells cells_;
  std::vector<PixelRect> windowRects_;
  PixelRect bounds_{};
};

}  // namespace platform
