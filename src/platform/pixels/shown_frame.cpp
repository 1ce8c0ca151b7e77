#include "platform/pixels/shown_frame.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#include "platform/pixels/pieces.h"

namespace platform {

namespace {

constexpr std::size_t kPiece = ShownFrame::kPieceBytes;
static_assert(kPiece == pieces::kPieceBytes);
constexpr std::size_t kBlock = pieces::kBlockBytes;
using pieces::SameBlock;
using pieces::TakePiece;

}  // namespace

void ShownFrame::Forget() { valid_ = false; }

bool ShownFrame::Prepare(std::uint32_t width, std::uint32_t height, std::uint32_t bytesPerPixel) {
  if (valid_ && width == width_ && height == height_ && bytesPerPixel == bytesPerPixel_) return true;
  valid_ = false;
  const std::uint64_t rowBytes = std::uint64_t{width} * bytesPerPixel;
  // At most one run for every other piece, and one for a cut piece at the row's end.
  const std::uint64_t runs = (rowBytes + kPiece - 1) / kPiece / 2 + 1;
  try {
    // Where size_t has 32 bits (the web build), the largest frames do not even have a size.
    // Runs count their bytes in 32 bits.
    if (rowBytes > 0xFFFFFFFFu || (height != 0 && rowBytes > kept_.max_size() / height) ||
        runs > runs_.max_size())
      throw std::bad_alloc();
    const std::uint64_t bytes = rowBytes * height;
    if (kept_.size() < bytes) kept_.resize(static_cast<std::size_t>(bytes));
    if (runs_.size() < runs) runs_.resize(static_cast<std::size_t>(runs));
  } catch (const std::bad_alloc&) {
    // Shown whole, frame after frame, until memory is found.
    kept_ = {};
    runs_ = {};
    width_ = 0;
    height_ = 0;
    rowBytes_ = 0;
    outdated_ = false;
    return false;
  }
  width_ = width;
  height_ = height;
  bytesPerPixel_ = bytesPerPixel;
  rowBytes_ = static_cast<std::size_t>(rowBytes);
  // The caller now keeps every row of the frame, which the window then shows.
  valid_ = true;
  outdated_ = false;
  return false;
}

bool ShownFrame::Shows(std::uint32_t width, std::uint32_t height, std::uint32_t bytesPerPixel) const {
  return rowBytes_ > 0 && width == width_ && height == height_ && bytesPerPixel == bytesPerPixel_;
}

const std::uint8_t* ShownFrame::Pixels() const {
  const bool kept = !outdated_ && rowBytes_ > 0 && height_ > 0 && kept_.size() >= rowBytes_ * height_;
  return kept ? kept_.data() : nullptr;
}

void ShownFrame::Keep(std::uint32_t row, const std::uint8_t* pixels) {
  if (!valid_ || rowBytes_ == 0) return;
  std::memcpy(kept_.data() + std::size_t{row} * rowBytes_, pixels, rowBytes_);
}

std::span<const PixelRun> ShownFrame::MarkedRuns(const std::uint64_t* marks) {
  valid_ = false;
  outdated_ = true;
  if (rowBytes_ == 0) return {};
  const std::size_t pieces = (rowBytes_ + kPiece - 1) / kPiece;
  std::size_t count = 0;
  // Runs of marked pieces, a run that ends at a word's last bit joined with one that starts at the
  // next word's first.
  for (std::size_t word = 0; word * 64 < pieces; ++word) {
    std::uint64_t bits = marks[word];
    // Pieces past the kept row's end (a window narrower than the frame) are not shown.
    if (pieces - word * 64 < 64) bits &= (std::uint64_t{1} << (pieces - word * 64)) - 1;
    while (bits != 0) {
      const auto first = static_cast<std::uint32_t>(std::countr_zero(bits));
      const auto length = static_cast<std::uint32_t>(std::countr_one(bits >> first));
      bits = length + first >= 64 ? 0 : bits & ~(((std::uint64_t{1} << length) - 1) << first);
      const std::size_t begin = (word * 64 + first) * kPiece;
      const std::size_t end = std::min((word * 64 + first + length) * kPiece, rowBytes_);
      if (count > 0 && runs_[count - 1].end == begin)
        runs_[count - 1].end = static_cast<std::uint32_t>(end);
      else
        runs_[count++] = PixelRun{static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(end)};
    }
  }
  ToPixels(count);
  return {runs_.data(), count};
}

std::span<const PixelRun> ShownFrame::ChangedRuns(std::uint32_t row, const std::uint8_t* pixels) {
  if (rowBytes_ == 0) return {};
  std::uint8_t* kept = kept_.data() + std::size_t{row} * rowBytes_;
  const std::size_t bytes = rowBytes_;
  const std::size_t whole = bytes - bytes % kPiece;  // the end of the last whole piece
  std::size_t count = 0;
  auto add = [&](std::size_t first, std::size_t end) {
    runs_[count++] = PixelRun{static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(end)};
  };
  std::size_t at = 0;
  while (at < whole) {
    while (at + kBlock <= whole && SameBlock(pixels + at, kept + at)) at += kBlock;
    while (at < whole && !TakePiece(pixels + at, kept + at)) at += kPiece;
    if (at == whole) break;
    // A run: this piece and the differing pieces after it, taken as they are compared, up to the
    // next piece that is the same, which is passed over.
    const std::size_t first = at;
    do {
      at += kPiece;
    } while (at < whole && TakePiece(pixels + at, kept + at));
    add(first, at);
    if (at < whole) at += kPiece;
  }
  if (whole < bytes && std::memcmp(pixels + whole, kept + whole, bytes - whole) != 0) {
    std::memcpy(kept + whole, pixels + whole, bytes - whole);
    if (count > 0 && runs_[count - 1].end == whole) {
      runs_[count - 1].end = static_cast<std::uint32_t>(bytes);
    } else {
      add(whole, bytes);
    }
  }
  ToPixels(count);
  return {runs_.data(), count};
}

void ShownFrame::ToPixels(std::size_t count) {
  // A pixel that a piece's edge cuts belongs to the run.
  if (bytesPerPixel_ == 1) return;
  for (std::size_t index = 0; index < count; ++index) {
    PixelRun& run = runs_[index];
    run.first /= bytesPerPixel_;
    run.end = (run.end + bytesPerPixel_ - 1) / bytesPerPixel_;
  }
}

}  // namespace platform
