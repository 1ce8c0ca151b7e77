#include "platform/pixels/shown_frame.h"

#include <cstring>
#include <new>

namespace platform {

namespace {

constexpr std::size_t kPiece = ShownFrame::kPieceBytes;
// Four pieces at once: the common case, a stretch of unchanged pieces, is passed over a block at
// a time.
constexpr std::size_t kBlock = 4 * kPiece;

template <std::size_t kBytes>
bool Same(const std::uint8_t* a, const std::uint8_t* b) {
  static_assert(kBytes % 8 == 0);
  std::uint64_t difference = 0;
  for (std::size_t at = 0; at < kBytes; at += 8) {
    std::uint64_t wordA = 0;
    std::uint64_t wordB = 0;
    std::memcpy(&wordA, a + at, 8);
    std::memcpy(&wordB, b + at, 8);
    difference |= wordA ^ wordB;
  }
  return difference == 0;
}

}  // namespace

void ShownFrame::Forget() { valid_ = false; }

bool ShownFrame::Prepare(std::uint32_t width, std::uint32_t height, std::uint32_t bytesPerPixel) {
  if (valid_ && width == width_ && height == height_ && bytesPerPixel == bytesPerPixel_) return true;
  valid_ = false;
  const std::uint64_t rowBytes = std::uint64_t{width} * bytesPerPixel;
  const std::uint64_t bytes = rowBytes * height;
  // At most one run for every other piece, and one for a cut piece at the row's end.
  const std::uint64_t runs = (rowBytes + kPiece - 1) / kPiece / 2 + 1;
  try {
    // Where size_t has 32 bits (the web build), the largest frames do not even have a size.
    if (bytes > kept_.max_size() || runs > runs_.max_size()) throw std::bad_alloc();
    if (kept_.size() < bytes) kept_.resize(static_cast<std::size_t>(bytes));
    if (runs_.size() < runs) runs_.resize(static_cast<std::size_t>(runs));
  } catch (const std::bad_alloc&) {
    // Shown whole, frame after frame, until memory is found.
    kept_ = {};
    runs_ = {};
    return false;
  }
  width_ = width;
  height_ = height;
  bytesPerPixel_ = bytesPerPixel;
  rowBytes_ = static_cast<std::size_t>(rowBytes);
  // The caller now keeps every row of the frame, which the window then shows.
  valid_ = true;
  return false;
}

void ShownFrame::Keep(std::uint32_t row, const std::uint8_t* pixels) {
  if (!valid_ || rowBytes_ == 0) return;
  std::memcpy(kept_.data() + std::size_t{row} * rowBytes_, pixels, rowBytes_);
}

std::span<const PixelRun> ShownFrame::ChangedRuns(std::uint32_t row, const std::uint8_t* pixels) {
  if (rowBytes_ == 0) return {};
  std::uint8_t* kept = kept_.data() + std::size_t{row} * rowBytes_;
  const std::size_t bytes = rowBytes_;
  const std::size_t whole = bytes - bytes % kPiece;  // the end of the last whole piece
  std::size_t count = 0;
  std::size_t firstByte = 0;
  std::size_t endByte = 0;
  auto add = [&](std::size_t first, std::size_t end) {
    std::memcpy(kept + first, pixels + first, end - first);
    if (count > 0 && endByte == first) {
      endByte = end;
    } else {
      if (count > 0) runs_[count - 1] = {static_cast<std::uint32_t>(firstByte), static_cast<std::uint32_t>(endByte)};
      ++count;
      firstByte = first;
      endByte = end;
    }
  };
  std::size_t at = 0;
  while (at < whole) {
    while (at + kBlock <= whole && Same<kBlock>(pixels + at, kept + at)) at += kBlock;
    while (at < whole && Same<kPiece>(pixels + at, kept + at)) at += kPiece;
    if (at == whole) break;
    const std::size_t first = at;
    do {
      at += kPiece;
    } while (at < whole && !Same<kPiece>(pixels + at, kept + at));
    add(first, at);
  }
  if (whole < bytes && std::memcmp(pixels + whole, kept + whole, bytes - whole) != 0) add(whole, bytes);
  if (count == 0) return {};
  runs_[count - 1] = {static_cast<std::uint32_t>(firstByte), static_cast<std::uint32_t>(endByte)};
  // Bytes to pixels: a pixel that a piece's edge cuts belongs to the run.
  if (bytesPerPixel_ != 1) {
    for (std::size_t index = 0; index < count; ++index) {
      PixelRun& run = runs_[index];
      run.first /= bytesPerPixel_;
      run.end = (run.end + bytesPerPixel_ - 1) / bytesPerPixel_;
    }
  }
  return {runs_.data(), count};
}

}  // namespace platform
