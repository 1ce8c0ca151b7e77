#pragma once
// One paced frame: the drawing time is measured, folded into a running average, and the frame
// is stretched to about 10 ms with a sleep when drawing is quicker than that.

#include <cstdint>

// The pause after a frame for the given average drawing time: 10 ms less the average's whole
// milliseconds, or none (0) when the average is 10 ms or more.
std::uint32_t PacingSleepMilliseconds(float averageFrameTime);

// Runs one frame: reads the timer, draws, measures, averages and sleeps.
void RunFrame();
