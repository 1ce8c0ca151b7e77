#pragma once
// A writer of PNG files for the same pictures that the BMP writer takes.
//
// Depths: 8 bits (palette indices; stored as a palette picture with all 256 entries), 16 bits
// (RGB 5-6-5 little-endian, stored as 8-bit RGB in the colours of platform::LoadPixel: those the
// window shows, and the BMP reader gives for the same pixels), 24 bits (bytes B, G, R) and 32 bits
// (bytes B, G, R, unused). Pixels are given top row first, each row `pitch` bytes apart. The
// file replaces its target whole or not at all, as with the BMP writer (see output_file.h).

#include <cstdint>
#include <string>

#include "platform/pixels/display_palette.h"

namespace files {

// Writes the picture to `path`. `palette` (256 entries) is required for 8 bits and ignored for
// the other depths. On failure returns false and sets `error` (one line naming the file and the
// reason), if it is not null.
bool WritePng(const char* path, std::uint32_t width, std::uint32_t height, std::uint32_t bitsPerPixel,
              const std::uint8_t* pixels, std::uint32_t pitch, const platform::PaletteEntry* palette,
              std::string* error);
// The same under a name that no file holds: a file that has the name is kept, and the picture is
// refused ("already exists").
bool WriteNewPng(const char* path, std::uint32_t width, std::uint32_t height, std::uint32_t bitsPerPixel,
                 const std::uint8_t* pixels, std::uint32_t pitch, const platform::PaletteEntry* palette,
                 std::string* error);

}  // namespace files
