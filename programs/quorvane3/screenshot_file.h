#pragma once
// Where the demo's screenshots go and under what name: the user's pictures folder, as the desktop's
// user-dirs file names it, and "quorvane3-YYYYMMDD-HHMMSS-mmm.png" from the local time. A screenshot
// never replaces a file.

#include <cstdint>
#include <ctime>
#include <string>

namespace demo {

// The folder for screenshots: XDG_PICTURES_DIR of CONFIG_HOME/user-dirs.dirs (CONFIG_HOME is
// $XDG_CONFIG_HOME when that is absolute, else HOME/.config), read as the xdg-user-dir command
// reads it; else HOME/Pictures; else the working directory, ".". Only an existing directory is
// taken. `home` and `configHome` are the variables' values, null when unset.
std::string ScreenshotFolder(const char* home, const char* configHome);

// "quorvane3-YYYYMMDD-HHMMSS-mmm.png" for the local time and its milliseconds.
std::string ScreenshotName(const std::tm& local, int milliseconds);

// Writes the picture (of the display's depth: palette indices of the display palette at 8 bits;
// rows `pitch` bytes apart) as a PNG into the folder under the name for the time, as the capture
// tool writes the same picture, never replacing a file: while the name is taken, "-2", "-3", ...
// go before ".png". Sets `path` to the file written, or `error` to one line.
bool SaveScreenshot(const std::string& folder, const std::tm& local, int milliseconds, std::uint32_t width,
                    std::uint32_t height, std::uint32_t bitsPerPixel, const std::uint8_t* pixels,
                    std::uint32_t pitch, std::string* path, std::string* error);

}  // namespace demo
