#pragma once
// The process's main loop state.

extern bool g_quit;  // set by the window procedure; ends the loop after the frame of that pass
