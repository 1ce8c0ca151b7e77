#pragma once
// The demo's command line: the first size of its window, the scale at which the window shows the
// picture, and the requests for help and for the version. The demo itself takes no settings; these
// only shape the real window around it.

#include <string>

#include "platform/backends/sdl/sdl_backend.h"

namespace demo {

enum class DemoRequest {
  Run,      // open the window with the settings
  Help,     // print kDemoHelp on stdout
  Version,  // print the version line on stdout
  Misuse,   // print the error and kDemoUsage on stderr
};

struct DemoCommandLine {
  DemoRequest request = DemoRequest::Run;
  platform::SdlBackend::Settings settings;
  std::string record;     // --record: the file that the run is recorded into
  std::string play;       // --play: the recording to play back
  bool timedemo = false;  // --timedemo: play it back as fast as possible and print the speed
  std::string error;      // for a misuse: one printable line that names the offending argument
};

extern const char kDemoUsage[];
extern const std::string kDemoHelp;

// Reads the arguments that follow the program's name. Options take their values as the next
// argument or after "=" (--scale 2, --scale=2); a later one of the same option replaces an earlier
// one; "--" ends the options, and the demo takes no other argument. The first argument that decides the run
// wins: --help and --version as soon as they come, a misuse as soon as it is found.
DemoCommandLine ParseDemoCommandLine(int count, const char* const* arguments);

}  // namespace demo
