#pragma once
// Writes the demo's two bitmap files, "tiles.bmp" and "font.bmp", into a directory.

#include <string>

namespace tools {

// Both files are 8-bit BMPs whose palette is the display palette, so that loading them in the
// 8-bit display mode keeps every pixel's index. On failure returns false and sets `error`.
bool WriteAssets(const std::string& directory, std::string* error);

}  // namespace tools
