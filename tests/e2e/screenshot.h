#pragma once
// A screenshot of a window's client area as plain RGB values.

#include <cstdint>
#include <string>
#include <vector>

namespace e2e {

// Pixels as 0xRRGGBB, top row first. Parts of the window that lie off the screen cannot be read
// and hold kOffScreen.
struct Screenshot {
  static constexpr std::uint32_t kOffScreen = 0xFF000000u;
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  std::uint32_t At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return kOffScreen;
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

// Writes the picture as a binary PPM (off-screen pixels black), to look at after a failure.
bool WritePpm(const Screenshot& shot, const std::string& path);

}  // namespace e2e
