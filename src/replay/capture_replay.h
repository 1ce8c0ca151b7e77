#pragma once
// The headless replay: the demo's own WinMain, set-up, scene, loop and window procedure over the
// headless backend with its virtual clock, driven pass by pass by a script. The capture tool and
// the web page's capture mode both run it, so both give the same state and picture.

#include <cstdint>
#include <string>

#include "platform/backends/backend.h"
#include "platform/pixels/display_palette.h"
#include "replay/script.h"

namespace replay {

// Writes a picture file: the BMP writer or the PNG writer.
using PictureWriter = bool (*)(const char* path, std::uint32_t width, std::uint32_t height,
                               std::uint32_t bitsPerPixel, const std::uint8_t* pixels, std::uint32_t pitch,
                               const platform::PaletteEntry* palette, std::string* error);

// What follows a run besides its state lines and picture (a video, a progress line). Each call is
// optional; a false return ends the run with status 1, the callee having said why.
struct RunObserver {
  void* context = nullptr;
  // After every frame: the client area that it showed and the time on the run's clock (in
  // microseconds from the first pass's start) at which it was complete.
  bool (*frameShown)(void* context, const platform::Frame& frame, std::uint64_t microseconds) = nullptr;
  // Once the last frame has been shown, before the picture is written.
  bool (*finished)(void* context) = nullptr;
  // Before the run says anything on stderr.
  void (*beforeMessage)(void* context) = nullptr;
};

// What a run is: the window system's first client area and depth, the virtual cost of a frame,
// how many passes to run, and what to report.
struct RunSettings {
  std::uint32_t width = 640;
  std::uint32_t height = 480;
  std::uint32_t bitsPerPixel = 8;
  std::uint64_t frameCostMicroseconds = 0;
  std::uint64_t frames = 0;  // passes in all; 0: as many as the script describes, at least 1
  std::string out;           // the picture after the last frame; empty: none
  bool state = false;        // a JSON line of the worm, camera and controls after every frame
  bool verify = false;       // at the end, a line on stderr saying how many checks held
  RunObserver observer;      // what else follows the run, frame by frame
};

// Runs the demo in the current working directory, which holds its bitmaps: after every frame one
// state line on stdout when the settings ask for it, and after the last one the client area written
// to settings.out with the writer when a file is named. A frame that cannot be shown for want of
// memory ends the run, saying so, with status 1. Returns the exit status. When the frame
// count is reached while the demo still runs, the process ends there (std::exit) with that
// status. Runs once per process; the settings and the script must live until then.
int Replay(const RunSettings& settings, const Script& script, PictureWriter writePicture);

}  // namespace replay
