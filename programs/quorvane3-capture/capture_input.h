#pragma once
// The capture tool's input: its script files, read into one script.

#include <string>

#include "programs/quorvane3-capture/capture_options.h"
#include "replay/script_reader.h"

namespace capture {

// Reads the option's script files, one after the other, into the script, and settles the frame
// count: when none was given, the script's length, at least 1. False, with the error, when a
// script cannot be read. A recording cut off while it was written is read up to its last whole
// line, and `note` says so.
bool ReadScripts(Options* options, replay::Script* script, std::string* error, std::string* note);

}  // namespace capture
