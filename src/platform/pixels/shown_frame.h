#pragma once
// The frame that a window showed last, kept so that the next present converts only what differs
// from it. Rows are compared in pieces of kPieceBytes bytes; the pieces that differ are taken into
// the kept frame and reported as runs of pixels, neighbouring pieces joined into one run. A frame
// whose changed pieces are known (marked) needs no comparison: its marks become the runs, and the
// kept frame, which is then not brought up to date, no longer is the one shown.
//
// The kept memory grows with the largest frame shown and is never given back, so a present
// allocates only when the frame is larger than every frame before.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace platform {

// The pixels [first, end) of one row.
struct PixelRun {
  std::uint32_t first;
  std::uint32_t end;
};

class ShownFrame {
 public:
  static constexpr std::uint32_t kPieceBytes = 16;

  // The window's picture can no longer be trusted to show the kept frame: the next Prepare
  // returns false.
  void Forget();

  // Readies the comparison of a frame of width x height pixels of the given size. True when the
  // kept frame has that shape and the window still shows it: the rows then go through
  // ChangedRuns. False when the frame must be shown whole: its rows then go through Keep. False
  // also when there is no memory for the kept frame, which is then left empty (every frame is
  // shown whole until memory is found).
  bool Prepare(std::uint32_t width, std::uint32_t height, std::uint32_t bytesPerPixel);

  // The runs of pixels in which the row differs from the kept row, in order; the kept row takes
  // the new bytes. Only after Prepare returned true, for rows below its height.
  std::span<const PixelRun> ChangedRuns(std::uint32_t row, const std::uint8_t* pixels);

  // True when the frame shown last had this shape, whether or not it is still kept: a frame of
  // the same shape whose changes since it are known can go through MarkedRuns.
  bool Shows(std::uint32_t width, std::uint32_t height, std::uint32_t bytesPerPixel) const;

  // The runs of pixels of a row whose changes are known: `marks` holds a bit for each piece of the
  // row, in 64-bit words (bit b of word w for piece 64 w + b), set for the pieces that differ from
  // the frame shown last; marks past the row's end are left out. The kept frame is not brought up
  // to date: from now on it is not kept (Pixels is null, the next Prepare returns false). Only
  // while Shows is true of the frame.
  std::span<const PixelRun> MarkedRuns(const std::uint64_t* marks);

  // Takes the row whole into the kept frame. Only after Prepare returned false, for rows below its
  // height.
  void Keep(std::uint32_t row, const std::uint8_t* pixels);

  // The frame that the last present showed, Width() x Height() pixels with rows RowBytes() apart,
  // or null when none is kept (nothing shown yet, no memory for it, or shown through MarkedRuns).
  const std::uint8_t* Pixels() const;
  // A frame was shown through MarkedRuns: the next one that goes through Keep is kept again.
  bool Outdated() const { return outdated_; }
  std::uint32_t Width() const { return width_; }
  std::uint32_t Height() const { return height_; }
  std::size_t RowBytes() const { return rowBytes_; }

 private:
  // The first `count` runs from bytes to pixels.
  void ToPixels(std::size_t count);

  std::vector<std::uint8_t> kept_;
  std::vector<PixelRun> runs_;
  std::uint32_t width_ = 0;
  std::uint32_t height_ = 0;
  std::uint32_t bytesPerPixel_ = 0;
  std::size_t rowBytes_ = 0;
  bool valid_ = false;     // kept_ holds the frame that the window shows
  bool outdated_ = false;  // a frame of the shape was shown without being kept
};

}  // namespace platform
