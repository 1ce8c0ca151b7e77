#pragma once
// The state of the process's main loop: when it ends, and how long drawing a frame takes. The
// loop (win_main.cpp) owns it; the window procedure ends the loop, frame pacing measures the
// drawing, and the frame's overlay shows the average.

struct FrameTimer;

extern bool g_quit;               // set by the window procedure; ends the loop after that pass's frame
extern FrameTimer* g_timer;       // made while the scene is built
extern float g_frameTime;         // ms: the last drawing time
extern float g_averageFrameTime;  // ms: running average of the drawing time, 0 at start
