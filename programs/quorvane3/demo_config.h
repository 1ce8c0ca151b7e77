#pragma once
// The demo's config file, CONFIG_HOME/quorvane3/quorvane3.conf, an INI file whose [keys] section
// gives the window's keys:
//
//   [keys]
//   up = Up, W
//   left = Left, A
//   fullscreen = F11, Alt+Return
//
// Each action named takes the keys listed (SDL key names, "Alt+" before one for Alt held) in place
// of its defaults; an action not named keeps its defaults but for keys that the file gives to
// another. A missing file is the defaults. A bad line is reported as "FILE:LINE: why" and skipped,
// and the rest is used: the demo always starts.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backends/sdl/key_bindings.h"

namespace demo {

struct DemoConfig {
  platform::KeyBindings keys = platform::DefaultKeyBindings();
};

// The largest config file read, the most keys an action takes, and the most bad lines named one
// by one (the rest are counted in one line).
inline constexpr std::size_t kLargestConfigFile = 64 * 1024;
inline constexpr std::size_t kMostKeysOfAnAction = 16;
inline constexpr std::size_t kMostBadLinesNamed = 10;

// CONFIG_HOME/quorvane3/quorvane3.conf, with CONFIG_HOME $XDG_CONFIG_HOME when that is absolute,
// else HOME/.config; empty when HOME is not absolute either. The arguments are the variables'
// values, null when unset.
std::string DefaultConfigPath(const char* home, const char* configHome);

// The config in `text` over the defaults. Each bad line adds "SHOWN:LINE: why" to `problems`,
// where SHOWN is `shown`, the file's name as a message shows it; past kMostBadLinesNamed, one
// "SHOWN: N more bad lines skipped" counts the rest.
DemoConfig ParseDemoConfig(std::string_view text, std::string_view shown, std::vector<std::string>* problems);

// The config in the file at `path`. A missing file is the defaults, and says so in `problems` only
// when the file was `named` (given with --config); one that cannot be read, is not a regular file
// or is larger than kLargestConfigFile is the defaults with one line in `problems`.
DemoConfig ReadDemoConfig(const std::string& path, bool named, std::vector<std::string>* problems);

// The defaults as a config file, with comments, to start one's own from.
std::string DefaultConfigText();

}  // namespace demo
