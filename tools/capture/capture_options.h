#pragma once
// The command line of the capture tool.

#include <cstdint>
#include <string>
#include <vector>

namespace capture {

struct Options {
  std::string assets;  // empty: the bitmaps that come with the program, in a directory of the run's own
  std::uint32_t width = 640;
  std::uint32_t height = 480;
  std::uint32_t bitsPerPixel = 8;
  std::uint64_t frameCostMicroseconds = 0;
  std::vector<std::string> inputs;  // script files, read one after the other
  std::uint64_t frames = 0;         // passes in all; 0: as many as the script describes, at least 1
  std::string out;
  bool state = false;
};

// What the command line asks for.
enum class Request { kRun, kHelp, kVersion };

// The one-line synopsis, printed after every complaint about the command line.
extern const char* const kUsage;
// The synopsis and every option, one line each, for --help.
extern const char* const kHelp;

// Parses the arguments (without the program name) from left to right; --help and --version take
// effect where they stand, and what follows them is not looked at. False with a one-line error
// naming the offending argument. Files are not looked at here.
bool ParseOptions(const std::vector<std::string>& arguments, Options* options, Request* request,
                  std::string* error);

// Whether the picture named by --out is to be a PNG file (else it is a BMP file).
bool WantsPng(const std::string& out);

}  // namespace capture
