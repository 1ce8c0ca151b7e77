#pragma once
// The text of the frame-time overlay: the average drawing time with two decimals, without a
// leading zero before the point, followed by " MSPF" (0.75 reads ".75 MSPF", 9.999 reads
// "10.00 MSPF").

#include <cstddef>

constexpr std::size_t kFrameTimeTextSize = 50;

// Writes the text for the average into the buffer of kFrameTimeTextSize characters, ended by a
// zero byte; never past its end.
void FormatFrameTime(float averageFrameTime, char (&text)[kFrameTimeTextSize]);
