#pragma once
// What both picture writers ask of a picture before they open its file, and how they word a
// failure.

#include <cstdint>
#include <string>

#include "platform/pixels/display_palette.h"

namespace files {

// Sets *error, when it is not null, to "cannot write "<path>": <reason>".
void SetWriteError(std::string* error, const char* path, const std::string& reason);

// True when the picture can be written: a file name, a depth of 8, 16, 24 or 32 bits, sides from
// 1 to 2^31-1 (what both formats can hold), pixels, a palette for 8 bits, and a pitch that holds
// a row. Otherwise false with the reason; `format` names the file kind when the name is missing.
bool CheckPicture(const char* format, const char* path, std::uint32_t width, std::uint32_t height,
                  std::uint32_t bitsPerPixel, const std::uint8_t* pixels, std::uint32_t pitch,
                  const platform::PaletteEntry* palette, std::string* error);

}  // namespace files
