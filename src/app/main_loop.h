#pragma once
// The state of the process's main loop: when it ends, and how long drawing a frame takes. The
// loop (win_main.cpp) owns it; the window procedure ends the loop, frame pacing measures the
// drawing, and the frame's overlay shows the average.
//
// WinMain is two halves: the set-up, then passes of its loop until the demo quits. A program that
// runs the passes one at a time itself (the replay) calls the halves as WinMain does.

#include "platform/win32/win32_types.h"

struct FrameTimer;

extern bool g_quit;               // set by the window procedure; ends the loop after that pass's frame
extern FrameTimer* g_timer;       // made while the scene is built
extern float g_frameTime;         // ms: the last drawing time
extern float g_averageFrameTime;  // ms: running average of the drawing time, 0 at start

// Opens the window, makes its drawing objects and builds the scene. Returns the loop's message
// record; or null when no pass is to run, with the status that WinMain returns then in `status`:
// 1 when there is no window or back buffer to draw into, 0 when the demo quit during the set-up.
MSG* SetUpDemo(int* status);

// One pass of the loop: at most one message is handled, then one frame is drawn, whether or not a
// message came. False once the demo has quit, after that pass's frame.
bool RunPass(MSG* message);
