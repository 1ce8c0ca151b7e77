#pragma once
// Measures of what a screenshot shows: the worm's trail as the white pixels joined to its head,
// where it points and how far it reaches, lone star pixels, and how much two pictures differ.

#include <cstdint>
#include <vector>

#include "screenshot.h"

namespace e2e {

inline constexpr std::uint32_t kWhite = 0xFFFFFF;      // palette entry 255: trail and text
inline constexpr std::uint32_t kLightGrey = 0xC0C0C0;  // palette entry 7: the near star layer
inline constexpr std::uint32_t kDarkGrey = 0x808080;   // palette entry 8: the far star layer

struct PixelPoint {
  int x = 0;
  int y = 0;
};

struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  bool Contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
};

// The white pixels 8-connected to the white pixel nearest to (x, y) within seedRadius: the trail
// that hangs on the head drawn there. Empty when no white pixel is that close.
std::vector<PixelPoint> WhiteComponentAt(const Screenshot& shot, int x, int y, int seedRadius);

// How many pixels of the colour lie within radius of (x, y), outside the excluded rectangles.
int CountColourNear(const Screenshot& shot, std::uint32_t colour, int x, int y, int radius,
                    const std::vector<PixelRect>& excluded);

// The largest distance of a point from (x, y).
double FarthestDistance(const std::vector<PixelPoint>& points, int x, int y);

// The direction, in radians as atan2 of the screen's (dy, dx), from (x, y) to the mean of the
// points whose distance from (x, y) lies in [nearest, farthest]. False when there are none.
bool MeanDirection(const std::vector<PixelPoint>& points, int x, int y, double nearest, double farthest,
                   double* angle);

// The difference of two angles, brought into [0, pi].
double AngleBetween(double a, double b);

// Pixels of exactly the colour whose eight neighbours are all black: single stars.
int CountLonePixels(const Screenshot& shot, std::uint32_t colour);

// Pixels that differ between two pictures of the same size, outside the excluded rectangles.
int CountDifferences(const Screenshot& a, const Screenshot& b, const std::vector<PixelRect>& excluded);

}  // namespace e2e
