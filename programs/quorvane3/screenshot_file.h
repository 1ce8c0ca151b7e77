#pragma once
// Where the demo's screenshots go and under what name: the user's pictures folder, found as the
// xdg-user-dir command finds it (without running it), and "quorvane3-YYYYMMDD-HHMMSS-mmm.png" from
// the local time. A screenshot never replaces a file.

#include <cstdint>
#include <ctime>
#include <string>

namespace demo {

// The folder for screenshots, always an absolute path, and when it is the working directory, why.
struct ScreenshotFolder {
  std::string path;
  std::string fallback;  // empty, or why no pictures folder could be used
};

// The folder for screenshots, by xdg-user-dir's rules: XDG_PICTURES_DIR as CONFIG_HOME/user-dirs.dirs
// sets it (CONFIG_HOME is $XDG_CONFIG_HOME when that is absolute, else HOME/.config; the file's
// lines XDG_PICTURES_DIR="$HOME/..." and XDG_PICTURES_DIR="/...", shell-escaped, the last one
// counting), else as the environment has it; an existing directory that it names is taken. A
// value that names the home folder itself is how the user-dirs file says "none". Else
// HOME/Pictures, made when it is missing. Else the working directory, with the reason. Only an
// absolute folder that this process may write into is taken. `home`, `configHome` and
// `picturesDir` are the variables' values, null when unset.
ScreenshotFolder FindScreenshotFolder(const char* home, const char* configHome, const char* picturesDir);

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
