#pragma once
// The copy onto the screen's memory while that memory still holds the frame shown last. It compares
// what it copies with what lies there in pieces of kChangedPieceBytes bytes of the screen's rows,
// writes only the pieces that differ, and marks them: the present then tells the backend where the
// new frame differs from the one before (FrameChanges), and the window need not compare the two
// frames again. The screen's memory is read anyway by the copy's comparison, and the pieces that
// are the same are not written, so the copy costs little more than a plain one.
//
// The marks' memory grows with the largest screen and is never given back: a copy allocates only
// when the screen is larger than every screen before.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/pixels/frame.h"

namespace platform {

class ChangeNotingCopy {
 public:
  // Readies the marks for a screen of `height` rows of `rowBytes` bytes. False when there is no
  // memory for them: the copy must then be a plain one, and its changes are not known.
  bool Prepare(std::size_t rowBytes, std::uint32_t height);

  // Copies `rows` rows of `bytes` bytes from `from`, rows `fromPitch` apart, onto the screen's
  // memory `screen` (rows `screenPitch` apart) from byte `left` of row `top` on, and marks the
  // pieces that differed. Every row's marks are made afresh: the pieces outside the copy are
  // unmarked. Only after Prepare returned true, for a copy within the screen that it was told of;
  // the copy and the screen do not overlap.
  void Copy(std::uint8_t* screen, std::size_t screenPitch, std::size_t left, std::uint32_t top,
            const std::uint8_t* from, std::size_t fromPitch, std::size_t bytes, std::uint32_t rows);

  // The pieces that the last copy marked, as the changes since the frame numbered `since`.
  FrameChanges Changes(std::uint64_t since) const;

 private:
  std::vector<std::uint64_t> words_;
  std::size_t wordsPerRow_ = 0;
  std::uint32_t height_ = 0;
};

}  // namespace platform
