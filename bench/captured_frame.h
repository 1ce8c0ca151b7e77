#pragma once
// The client area of one frame of a capture run, exactly as the capture tool shows it: the
// replay runs in a child process (it ends its process when its last frame is done), and hands the
// picture back through memory shared with it. Ends the program with a line on stderr when the
// replay fails.

#include <cstdint>
#include <string>
#include <vector>

struct CapturedFrame {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;  // 8-bit rows of `width` bytes, top row first
};

// Frame `frame` (counted from 1) of the run at the size with the frame cost in milliseconds and
// the script file (empty: none), with the project's bitmaps, at 8 bits per pixel.
CapturedFrame CaptureFrame(std::uint32_t width, std::uint32_t height, double frameMs,
                           const std::string& scriptPath, std::uint64_t frame);
