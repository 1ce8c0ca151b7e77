#pragma once
// The capture tool's replay: the demo's own WinMain, set-up, scene, loop and window procedure over
// the headless backend with its virtual clock, driven pass by pass by the script. The command-line
// tool and the web page's capture mode both run it, so both give the same state and picture.

#include "tools/capture/capture_options.h"

namespace capture {

// Runs the demo in the current working directory, which holds its bitmaps: after every frame one
// state line on stdout when the options ask for it, and after the last one the client area written
// to options.out when a file is named. Returns the exit status. When the frame count is reached
// while the demo still runs, the process ends there (std::exit) with that status. Runs once per
// process; the options must live until then.
int Replay(const Options& options);

}  // namespace capture
