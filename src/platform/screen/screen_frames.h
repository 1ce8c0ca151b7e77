#pragma once
// The screen as the stand-in hands it to the window: the memory that stands for it goes to the
// installed backend as numbered frames, and while the window still shows the frame before as it
// was and takes changes since it (its answer to that frame's present), a copy onto the memory
// notes the pieces that it changed (ChangeNotingCopy), and the next frame carries them. Whatever
// else writes into the memory leaves the next frame's changes unknown: the window then finds them
// itself or shows the frame whole.
//
// The screen's memory itself belongs to the primary surface; this holds only what is known of it.

#include <cstddef>
#include <cstdint>

#include "platform/screen/change_noting_copy.h"

namespace platform {

class ScreenFrames {
 public:
  // Something other than Copy may have written into the screen's memory (it was handed out, or
  // made anew for another size): the next frame's changes are not known.
  void Touched() {
    holdsShown_ = false;
    noted_ = false;
  }

  // Whether a copy onto a screen of `height` rows of `rowBytes` bytes is to go through Copy: the
  // memory still holds the frame shown last, and the window takes the changes since it. False too
  // when there is no memory for the marks (the copy is then a plain one).
  bool NotesChanges(std::size_t rowBytes, std::uint32_t height);

  // The copy that writes only what differs and marks it (ChangeNotingCopy::Copy), after
  // NotesChanges said yes for this screen; the next Show hands the marks on.
  void Copy(std::uint8_t* screen, std::size_t screenPitch, std::size_t left, std::uint32_t top,
            const std::uint8_t* from, std::size_t fromPitch, std::size_t bytes, std::uint32_t rows);

  // Hands the screen's memory to the installed backend as the next frame (its number new to the
  // process), with the changes that Copy marked when nothing else wrote into it since the frame
  // before. The memory then holds the frame shown.
  void Show(const std::uint8_t* pixels, std::uint32_t pitch, std::uint32_t width, std::uint32_t height,
            std::uint32_t bitsPerPixel);
  // Hands the backend the next frame without its pixels, for a pass drawn unseen (unseen_drawing.h):
  // its size alone. The memory then holds no frame that the window was shown.
  void ShowUndrawn(std::uint32_t width, std::uint32_t height, std::uint32_t bitsPerPixel);

 private:
  ChangeNotingCopy notingCopy_;
  std::uint64_t shown_ = 0;          // the number of the frame shown last
  bool holdsShown_ = false;          // the memory holds that frame: nothing wrote into it since
  bool windowTakesChanges_ = false;  // the window said, as it showed that frame, that it takes them
  bool noted_ = false;               // Copy was the last to write into the memory
};

}  // namespace platform
