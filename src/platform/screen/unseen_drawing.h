#pragma once
// Passes drawn unseen: a program that runs the demo's passes only for the state that they leave (a
// player building its index of checkpoints) switches this on for those passes. The stand-in then
// leaves out the work whose only result is the picture: colour fills and copies into the screen's
// memory and into the surfaces that are copied onto it (the frame's surfaces, which every frame
// draws anew), and the screen hands the backend frames of its size without pixels. Everything
// else runs as in a pass that is seen: every call's checks and results, locks, the other
// surfaces (sheets, the console's canvas), the presents and the clocks.
//
// Off by default; a program that switches it on switches it off again after the pass.

namespace platform {

void SetDrawingUnseen(bool unseen);
bool DrawingUnseen();

}  // namespace platform
