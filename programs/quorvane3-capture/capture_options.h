#pragma once
// The command line of the capture tool.

#include <cstdint>
#include <string>
#include <vector>

#include "replay/run_settings.h"

namespace capture {

struct Options {
  std::string assets;  // empty: the bitmaps that come with the program, in a directory of the run's own
  std::vector<std::string> inputs;  // script files or links, read one after the other
  replay::RunSettings run;          // size, depth, frame cost, frames, picture and state lines
  std::string video;                // an animated GIF of the run, or empty
  std::uint64_t every = 1;          // the video takes every Nth frame
  bool link = false;                // print the input's link instead of running it
  std::string linkBase;             // the page's address that the link begins with
};

// What the command line asks for.
enum class Request { kRun, kHelp, kVersion };

// The one-line synopsis, printed after every complaint about the command line.
extern const char* const kUsage;
// The synopsis and every option, one line each, for --help.
extern const std::string kHelp;

// Parses the arguments (without the program name) from left to right. Options take their values
// as the next argument or after "=" (--frames 5, --frames=5); "--" ends the options, and the tool
// takes no other argument. --help and --version take effect where they stand, and what follows
// them is not looked at. False with a one-line error
// naming the offending argument. Files are not looked at here.
bool ParseOptions(const std::vector<std::string>& arguments, Options* options, Request* request,
                  std::string* error);

// Whether the picture named by --out is to be a PNG file (else it is a BMP file).
bool WantsPng(const std::string& out);

}  // namespace capture
