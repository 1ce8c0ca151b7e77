/*
 * Writes a screenshot to disk as a binary PPM, a text header and then one reused row buffer per
 * line.
 */
#include "screenshot.h"

#include <cstdio>
#include <vector>

namespace e2e {

bool WritePpm(const Screenshot& shot, const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  std::fprintf(file, "P6\n%d %d\n255\n", shot.width, shot.height);
  std::vector<unsigned char> row(static_cast<std::size_t>(shot.width) * 3);
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      const std::uint32_t pixel = shot.At(x, y) == Screenshot::kOffScreen ? 0 : shot.At(x, y);
      // Each cast keeps the low eight bits, so 0x123456 becomes 0x12, 0x34, 0x56.
      row[static_cast<std::size_t>(x) * 3] = static_cast<unsigned char>(pixel >> 16);
      row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<unsigned char>(pixel >> 8);
      row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<unsigned char>(pixel);
    }
    std::fwrite(row.data(), 1, row.size(), file);
  }
  // Closing flushes what is still buffered, so a failure there returns false.
  return std::fclose(file) == 0;
}

}  // namespace e2e
