#pragma once
// The demo's scene for the frame benchmarks: the display set-up and the scene as WinMain builds
// them, on an 800 x 600 headless display of 8 bits, in a temporary working directory holding the
// project's bitmaps. Made on the first call and kept for the whole run; the scene owns the
// display record once it is built. Ends the program with a line on stderr when the set-up fails.

void BuildDemoScene();
