#pragma once
// A small writer of uncompressed Windows BMP files.
//
// Depths: 8 bits (palette indices, with a 256-entry palette), 16 bits (RGB 5-6-5 little-endian,
// stored as bit fields), 24 bits (bytes B, G, R) and 32 bits (bytes B, G, R, unused). Pixels are
// given top row first, each row `pitch` bytes apart; the file stores the rows bottom-up, each
// padded to a multiple of 4 bytes.
//
// The file replaces its target whole or not at all, and only a regular file is ever replaced (see
// output_file.h): a failed write leaves neither a broken file nor a changed old one.

#include <cstdint>
#include <string>

#include "platform/pixels/display_palette.h"

namespace files {

// Writes the picture to `path`. `palette` (256 entries) is required for 8 bits and ignored for
// the other depths. On failure returns false and sets `error` (one line naming the file and the
// reason), if it is not null.
bool WriteBmp(const char* path, std::uint32_t width, std::uint32_t height, std::uint32_t bitsPerPixel,
              const std::uint8_t* pixels, std::uint32_t pitch, const platform::PaletteEntry* palette,
              std::string* error);

}  // namespace files
