#pragma once
// The window as the demo left it, kept for its next start in STATE_HOME/quorvane3/window: its size,
// its place, its scale and whether it was fullscreen. A short text file,
//
//   quorvane3 window 1
//   size 1600x1200
//   place 120,80
//   scale 2
//   fullscreen no
//
// written whole or not at all, and read back only when every line is one of these, each once, with
// values that a window can have.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace demo {

struct WindowState {
  std::uint32_t width = 0;  // the window's size when not fullscreen, in window pixels
  std::uint32_t height = 0;
  std::int32_t x = 0;  // the client area's top-left corner on the desktop
  std::int32_t y = 0;
  std::uint32_t scale = 1;
  bool fullscreen = false;
  bool operator==(const WindowState&) const = default;
};

// How far from the desktop's origin a place may be, each way.
inline constexpr std::int32_t kFarthestPlace = 1 << 20;
// The largest file read back; a window state file is far smaller.
inline constexpr std::size_t kLargestWindowStateFile = 1024;

// STATE_HOME/quorvane3/window, with STATE_HOME $XDG_STATE_HOME when that is absolute, else
// HOME/.local/state; empty when HOME is not absolute either. The arguments are the variables'
// values, null when unset.
std::string WindowStatePath(const char* home, const char* stateHome);

std::string WindowStateText(const WindowState& state);

// The state in `text`; false, with why in a few words, when it is not a window state file.
bool ParseWindowState(std::string_view text, WindowState* state, std::string* why);

// The state kept in the file at `path`: none when there is no file, and none with one line in
// `problem` for a file that cannot be read or is not a window state file (it is then ignored).
std::optional<WindowState> ReadWindowState(const std::string& path, std::string* problem);

// Writes the state into the file at `path`, whole or not at all, making its directory and the one
// above it when they are missing. False, with one line in `error`, when it could not.
bool WriteWindowState(const std::string& path, const WindowState& state, std::string* error);

}  // namespace demo
