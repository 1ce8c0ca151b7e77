#pragma once
// The capture tool's replay: the demo's own WinMain, set-up, scene, loop and window procedure over
// the headless backend with its virtual clock, driven pass by pass by the script. The command-line
// tool and the web page's capture mode both run it, so both give the same state and picture.

#include <cstdint>
#include <string>

#include "platform/pixels/display_palette.h"
#include "tools/capture/capture_options.h"
#include "tools/capture/script.h"

namespace capture {

// Writes a picture file: the BMP writer or the PNG writer.
using PictureWriter = bool (*)(const char* path, std::uint32_t width, std::uint32_t height,
                               std::uint32_t bitsPerPixel, const std::uint8_t* pixels, std::uint32_t pitch,
                               const platform::PaletteEntry* palette, std::string* error);

// Reads the option's script files, one after the other, into the script, and settles the frame
// count: when none was given, the script's length, at least 1. False, with the error, when a
// script cannot be read.
bool ReadScripts(Options* options, Script* script, std::string* error);

// Runs the demo in the current working directory, which holds its bitmaps: after every frame one
// state line on stdout when the options ask for it, and after the last one the client area written
// to options.out with the writer when a file is named. A frame that cannot be shown for want of
// memory ends the run, saying so, with status 1. Returns the exit status. When the frame
// count is reached while the demo still runs, the process ends there (std::exit) with that
// status. Runs once per process; the options and the script must live until then.
int Replay(const Options& options, const Script& script, PictureWriter writePicture);

}  // namespace capture
