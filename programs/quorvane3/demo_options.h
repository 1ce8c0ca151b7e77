#pragma once
// The demo's command line: the first size of its window, the scale at which the window shows the
// picture, the config file, and the requests for help, the version and the default config. The
// demo itself takes no settings; these only shape the real window around it.

#include <string>

#include "platform/backends/sdl/sdl_backend.h"
#include "player/start_options.h"

namespace demo {

enum class DemoRequest {
  Run,          // open the window with the settings
  Help,         // print kDemoHelp on stdout
  Version,      // print the version line on stdout
  PrintConfig,  // print the default config file on stdout
  Misuse,       // print the error and kDemoUsage on stderr
};

struct DemoCommandLine {
  DemoRequest request = DemoRequest::Run;
  platform::SdlBackend::Settings settings;
  std::string record;     // --record: the file that the run is recorded into
  std::string play;       // --play: the recording to play back
  bool timedemo = false;  // --timedemo: play it back as fast as possible and print the speed
  double atSeconds = 0;   // --at: where the player starts, in seconds of the recorded clock
  bool atGiven = false;
  bool paused = false;  // --paused: the player starts paused
  std::string config;   // --config: the config file instead of the user's own; empty: none given
  std::string error;    // for a misuse: one printable line that names the offending argument
};

extern const char kDemoUsage[];
extern const std::string kDemoHelp;

// Reads the arguments that follow the program's name. Options take their values as the next
// argument or after "=" (--scale 2, --scale=2); a later one of the same option replaces an earlier
// one; "--" ends the options, and the demo takes no other argument. The first argument that decides the run
// wins: --help and --version as soon as they come, a misuse as soon as it is found.
DemoCommandLine ParseDemoCommandLine(int count, const char* const* arguments);

// Makes each relative file argument (--record, --play unless it is a link, --config) absolute,
// joined to the working directory, for a demo that goes on to run in another directory: the
// files stay the ones that the caller named. False, with one printable line, when a relative one
// is given and the working directory cannot be read; nothing is changed then.
bool AnchorFileArguments(DemoCommandLine* command, std::string* error);

// What a run does with the window state file: a playback brings its own window and leaves the
// file alone; --size, --scale and --fullscreen decide the window instead of the file, which keeps
// how the window is left all the same; otherwise the window opens as it was left.
struct WindowStateUse {
  bool read = false;
  bool write = false;
  bool operator==(const WindowStateUse&) const = default;
};
WindowStateUse WindowStateUseOf(const DemoCommandLine& command);

}  // namespace demo
