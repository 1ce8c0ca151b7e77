/*
 * Tests a picture's arguments in a fixed order and words the first failure as one line, without
 * reading a pixel or touching the disk.
 */
#include "files/picture_checks.h"

#include "support/printable_text.h"

namespace files {

void SetWriteError(std::string* error, const char* path, const std::string& reason) {
  if (error != nullptr) *error = "cannot write " + support::Quoted(path) + ": " + reason;
}

bool CheckPicture(const char* format, const char* path, std::uint32_t width, std::uint32_t height,
                  std::uint32_t bitsPerPixel, const std::uint8_t* pixels, std::uint32_t pitch,
                  const platform::PaletteEntry* palette, std::string* error) {
  // Comes first because the later message quotes the path; without one, the message names the
  // format instead.
  if (path == nullptr || *path == '\0') {
    if (error != nullptr) *error = std::string("cannot write a ") + format + " file without a name";
    return false;
  }
  std::string reason;
  if (bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32) {
    reason = "unsupported depth of " + std::to_string(bitsPerPixel) + " bits per pixel";
  } else if (width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu) {
    // Both formats hold the sides as 31-bit numbers (BMP as signed 32-bit ones).
    reason = "the picture must be between 1 and 2^31-1 pixels wide and high";
  } else if (pixels == nullptr) {
    reason = "no pixels given";
  } else if (bitsPerPixel == 8 && palette == nullptr) {
    reason = "an 8-bit picture needs a palette";
  } else if (pitch < static_cast<std::uint64_t>(width) * (bitsPerPixel / 8)) {
    // The product is taken in 64 bits so that it cannot wrap: 2147483647 pixels of 32 bits need
    // 8589934588 bytes, more than any 32-bit pitch, and are refused here. A 24-bit row of 3 pixels
    // needs a pitch of at least 9.
    reason = "the pitch is shorter than a row of pixels";
  } else {
    return true;
  }
  SetWriteError(error, path, reason);
  return false;
}

}  // namespace files
