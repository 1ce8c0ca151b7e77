#pragma once
// The capture tool's input: its script files and links, read into one script.

#include <string>

#include "programs/quorvane3-capture/capture_options.h"
#include "replay/script_reader.h"

namespace capture {

// Reads the option's script files and links, one after the other, into the script, and settles
// the frame count: when none was given, the script's length, at least 1. False, with the error,
// when a script cannot be read, or when a link is not one to a recording (or --link is given a
// script). A recording cut off while it was written is read up to its last whole line, and `note`
// says so. With `text`, the last input's text is kept there (what --link links to).
bool ReadScripts(Options* options, replay::Script* script, std::string* error, std::string* note,
                 std::string* text = nullptr);

}  // namespace capture
