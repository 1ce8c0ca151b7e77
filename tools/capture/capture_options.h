#pragma once
// The command line of the capture tool and its input script.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend.h"

namespace capture {

// What happens in `count` passes of the main loop, each before its frame: the event that the
// window system delivers in each of them (none for "."; a resize is delivered at once, a key or
// a close is queued). A script is a list of such runs, so "100000*." costs one entry.
struct Run {
  bool hasEvent = false;
  platform::Event event;
  std::uint64_t count = 1;
};

struct Options {
  std::string assets = ".";
  std::uint32_t width = 640;
  std::uint32_t height = 480;
  std::uint32_t bitsPerPixel = 8;
  std::uint64_t frameCostMicroseconds = 0;
  std::vector<Run> script;
  std::uint64_t scriptPasses = 0;  // the passes that the script describes
  std::uint64_t frames = 0;        // passes in all; 0 until the script has decided the default
  std::string out;
  bool state = false;
};

extern const char* const kUsage;

// Parses the script's whitespace-separated tokens into runs, appended to the list, and adds their
// passes to the count. False with a one-line error for an unknown or malformed token.
bool ParseScript(const std::string& text, std::vector<Run>* runs, std::uint64_t* passes, std::string* error);

// Parses the arguments (without the program name), reading the script file named by --input.
// False with a one-line error for a bad argument.
bool ParseOptions(const std::vector<std::string>& arguments, Options* options, std::string* error);

}  // namespace capture
