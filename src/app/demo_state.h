#pragma once
// The demo's state as a value, for a replay that goes back to an earlier pass: everything that the
// loop's passes change (the worms with their trails, the view's geometry and camera, the steering,
// the frame timer, the drawing times and the quit flag, the star field's generator) and the
// console's lines. What the passes only read is not copied: the arena's tiles, the sheets and the
// font. A state goes back into the demo that it was taken from, while that demo lives, and only
// once its set-up is complete.

#include <cstdint>
#include <memory>
#include <vector>

#include "app/frame_timer.h"
#include "backdrop/text_console.h"
#include "display/dx_window.h"
#include "support/random_generator.h"
#include "worm/worm_segment.h"

// A worm's head state and trail, oldest segment first.
struct WormState {
  std::int32_t trailLength = 0;
  double speed = 0.0;
  double heading = 0.0;
  double turnRate = 0.0;
  double x = 0.0;
  double y = 0.0;
  std::vector<WormSegment> segments;
};

// The console's lines: which slots they fill, and the canvas that holds their glyphs.
struct ConsoleLines {
  DWORD lineWidths[TextConsole::kMaxSlots]{};
  std::int32_t newest = -1;
  DWORD lineCount = 0;
  std::vector<BYTE> canvas;
};

struct DemoState {
  bool quit = false;
  float frameTime = 0.0f;
  float averageFrameTime = 0.0f;
  FrameTimer timer;
  double speedChange = 0.0;
  double turnChange = 0.0;
  DXWindow window;               // the geometry and the camera; its drawing objects stay the demo's own
  std::vector<WormState> worms;  // in the worm set's order
  RandomGenerator stars{1};
  // The console changes only when a line is added, which is seldom: states taken meanwhile share
  // one copy of it.
  std::shared_ptr<const ConsoleLines> console;
};

// Takes the demo's state and puts it back.
class DemoStateKeeper {
 public:
  DemoState Take();
  void PutBack(const DemoState& state);

 private:
  std::shared_ptr<const ConsoleLines> console_;  // the console as the last state took it
};
