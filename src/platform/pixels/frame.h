#pragma once
// A frame as the stand-in hands it to be shown, and where it differs from an earlier one: what the
// seam's Present takes, and what the screen and the shrinking of a frame work on.

#include <cstdint>

namespace platform {

// The bytes of a row of a frame are cut into pieces of this many from the row's first byte, for
// FrameChanges; the last piece of a row may be cut short.
inline constexpr std::uint32_t kChangedPieceBytes = 16;

// Where a frame differs from an earlier frame, as far as the stand-in knows it (its copy onto the
// screen compared what it wrote with what was there): one bit for each piece of each row. A piece
// whose bit is clear holds the same bytes as in frame `since`; a piece whose bit is set differs.
struct FrameChanges {
  std::uint64_t since = 0;  // the number of the earlier frame
  // Row r's bits are the words from words[r * wordsPerRow] on: bit b of its word w stands for the
  // row's piece 64 w + b. Bits past the row's last piece are clear.
  const std::uint64_t* words = nullptr;
  std::uint32_t wordsPerRow = 0;
};

// The client area as it is to be shown: rows of the display's depth, top row first. A frame of a
// pass drawn unseen (screen/unseen_drawing.h) comes without pixels: its size alone.
struct Frame {
  const std::uint8_t* pixels = nullptr;
  std::uint32_t pitch = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t bitsPerPixel = 8;
  // The frame's number, which no other frame of the process has; 0 for a frame without one.
  std::uint64_t number = 0;
  // Where it differs from an earlier frame; null when that is not known. A backend may use it
  // only when it still shows frame `since` as that frame was; otherwise it must find the changes
  // itself, or show the frame whole. A frame kept to be shown again later is kept without it.
  const FrameChanges* changes = nullptr;
};

}  // namespace platform
