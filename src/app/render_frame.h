#pragma once
// Draws one frame: camera on the first worm's head, clear, star layers, worms, tile arena,
// console, frame-time text, and the copy of the finished picture onto the screen.

void RenderFrame();
