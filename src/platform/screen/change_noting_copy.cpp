#include "platform/screen/change_noting_copy.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/pixels/pieces.h"

namespace platform {

namespace {

constexpr std::size_t kPiece = kChangedPieceBytes;

static_assert(kPiece == pieces::kPieceBytes);

// A piece cut by the copy's edge: only the bytes within the copy are compared and written.
bool CopyPartOfPiece(std::uint8_t* to, const std::uint8_t* from, std::size_t bytes) {
  if (std::memcmp(to, from, bytes) == 0) return false;
  std::memcpy(to, from, bytes);
  return true;
}

void Mark(std::uint64_t* marks, std::size_t piece) { marks[piece / 64] |= std::uint64_t{1} << (piece % 64); }

// Copies the bytes [left, end) of one screen row from `from` (which holds the row's byte `left`
// first), marking the pieces that differed.
void CopyRow(std::uint8_t* row, std::size_t left, std::size_t end, const std::uint8_t* from,
             std::uint64_t* marks) {
  std::size_t at = left;
  // The piece that the copy's left edge cuts, or a copy within one piece.
  if (at % kPiece != 0 || end - at < kPiece) {
    const std::size_t pieceEnd = std::min(at - at % kPiece + kPiece, end);
    if (CopyPartOfPiece(row + at, from, pieceEnd - at)) Mark(marks, at / kPiece);
    from += pieceEnd - at;
    at = pieceEnd;
  }
  while (at + kPiece <= end) {
    while (at + 4 * kPiece <= end && pieces::SameBlock(row + at, from)) {
      at += 4 * kPiece;
      from += 4 * kPiece;
    }
    if (at + kPiece > end) break;
    if (pieces::TakePiece(from, row + at)) Mark(marks, at / kPiece);
    at += kPiece;
    from += kPiece;
  }
  // The piece that the copy's right edge cuts.
  if (at < end && CopyPartOfPiece(row + at, from, end - at)) Mark(marks, at / kPiece);
}

}  // namespace

bool ChangeNotingCopy::Prepare(std::size_t rowBytes, std::uint32_t height) {
  const std::size_t pieces = (rowBytes + kPiece - 1) / kPiece;
  const std::size_t wordsPerRow = (pieces + 63) / 64;
  try {
    if (height != 0 && wordsPerRow > words_.max_size() / height) throw std::bad_alloc();
    if (words_.size() < wordsPerRow * height) words_.resize(wordsPerRow * height);
  } catch (const std::bad_alloc&) {
    words_ = {};
    wordsPerRow_ = 0;
    height_ = 0;
    return false;
  }
  wordsPerRow_ = wordsPerRow;
  height_ = height;
  return true;
}

void ChangeNotingCopy::Copy(std::uint8_t* screen, std::size_t screenPitch, std::size_t left,
                            std::uint32_t top, const std::uint8_t* from, std::size_t fromPitch,
                            std::size_t bytes, std::uint32_t rows) {
  std::fill(words_.begin(), words_.begin() + static_cast<std::ptrdiff_t>(wordsPerRow_ * height_), 0);
  for (std::uint32_t row = 0; row < rows; ++row) {
    const std::size_t screenRow = std::size_t{top} + row;
    CopyRow(screen + screenRow * screenPitch, left, left + bytes, from + row * fromPitch,
            words_.data() + screenRow * wordsPerRow_);
  }
}

FrameChanges ChangeNotingCopy::Changes(std::uint64_t since) const {
  return FrameChanges{since, words_.data(), static_cast<std::uint32_t>(wordsPerRow_)};
}

}  // namespace platform
