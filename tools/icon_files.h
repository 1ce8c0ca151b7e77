#pragma once
// Writes the program's icon at every size of kIconSizes into an icon theme's layout:
// DIR/hicolor/SIZExSIZE/apps/quorvane3.png, ready to be installed under share/icons.

#include <string>

namespace tools {

// Each icon is an 8-bit palette PNG of the display palette. On failure returns false and sets
// `error`.
bool WriteIcons(const std::string& directory, std::string* error);

}  // namespace tools
