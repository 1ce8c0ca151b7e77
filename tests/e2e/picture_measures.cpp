/*
 * Scans screenshots pixel by pixel and does plane geometry on the points found. WhiteComponentAt
 * supplies a point list that FarthestDistance and MeanDirection can measure from a chosen centre,
 * while the counting functions read the pixels directly. No state is kept between calls.
 */
#include "picture_measures.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace e2e {

namespace {

bool Excluded(const std::vector<PixelRect>& excluded, int x, int y) {
  return std::any_of(excluded.begin(), excluded.end(),
                     [x, y](const PixelRect& r) { return r.Contains(x, y); });
}

}  // namespace

std::vector<PixelPoint> WhiteComponentAt(const Screenshot& shot, int x, int y, int seedRadius) {
  // The seed: the nearest white pixel.
  bool seeded = false;
  PixelPoint seed;
  // One more than the squared radius, so the strict comparison still accepts a pixel exactly on
  // the circle: radius 3 gives 10, which admits (3, 0) at 9 but not (3, 1) at 10.
  int best = seedRadius * seedRadius + 1;
  for (int dy = -seedRadius; dy <= seedRadius; ++dy) {
    for (int dx = -seedRadius; dx <= seedRadius; ++dx) {
      const int distance = dx * dx + dy * dy;
      if (distance < best && shot.At(x + dx, y + dy) == kWhite) {
        best = distance;
        seed = {x + dx, y + dy};
        seeded = true;
      }
    }
  }
  std::vector<PixelPoint> component;
  if (!seeded) return component;

  std::vector<bool> seen(static_cast<std::size_t>(shot.width) * static_cast<std::size_t>(shot.height), false);
  const auto index = [&shot](int px, int py) {
    return static_cast<std::size_t>(py) * static_cast<std::size_t>(shot.width) + static_cast<std::size_t>(px);
  };
  std::vector<PixelPoint> pending{seed};
  // Pixels are marked when queued, not when taken out, so one reached from several neighbours
  // enters the component once.
  seen[index(seed.x, seed.y)] = true;
  while (!pending.empty()) {
    const PixelPoint point = pending.back();
    pending.pop_back();
    component.push_back(point);
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        const int nx = point.x + dx;
        const int ny = point.y + dy;
        // The colour test must come first: seen is indexed only for white pixels, which relies on
        // At not reporting white outside the picture.
        if (shot.At(nx, ny) != kWhite || seen[index(nx, ny)]) continue;
        seen[index(nx, ny)] = true;
        pending.push_back({nx, ny});
      }
    }
  }
  return component;
}

int CountColourNear(const Screenshot& shot, std::uint32_t colour, int x, int y, int radius,
                    const std::vector<PixelRect>& excluded) {
  int count = 0;
  for (int dy = -radius; dy <= radius; ++dy)
    for (int dx = -radius; dx <= radius; ++dx)
      if (dx * dx + dy * dy <= radius * radius && shot.At(x + dx, y + dy) == colour &&
          !Excluded(excluded, x + dx, y + dy))
        ++count;
  return count;
}

double FarthestDistance(const std::vector<PixelPoint>& points, int x, int y) {
  double farthest = 0.0;
  for (const PixelPoint& point : points) farthest = std::max(farthest, std::hypot(point.x - x, point.y - y));
  return farthest;
}

// Averages offsets rather than angles, so directions either side of pi do not cancel: (-10, 1) and
// (-10, -1) give pi, not 0. When no point qualifies, *angle is left untouched.
bool MeanDirection(const std::vector<PixelPoint>& points, int x, int y, double nearest, double farthest,
                   double* angle) {
  double sumX = 0.0;
  double sumY = 0.0;
  int count = 0;
  for (const PixelPoint& point : points) {
    const double distance = std::hypot(point.x - x, point.y - y);
    if (distance < nearest || distance > farthest) continue;
    sumX += point.x - x;
    sumY += point.y - y;
    ++count;
  }
  if (count == 0) return false;
  *angle = std::atan2(sumY / count, sumX / count);
  return true;
}

double AngleBetween(double a, double b) {
  const double difference = std::fmod(std::fabs(a - b), 2.0 * std::numbers::pi);
  // Takes the shorter way round: 3 and -3 differ by 6, which becomes about 0.28.
  return difference > std::numbers::pi ? 2.0 * std::numbers::pi - difference : difference;
}

int CountLonePixels(const Screenshot& shot, std::uint32_t colour) {
  int count = 0;
  // Border pixels are skipped because they lack some of the eight neighbours.
  for (int y = 1; y + 1 < shot.height; ++y) {
    for (int x = 1; x + 1 < shot.width; ++x) {
      if (shot.At(x, y) != colour) continue;
      bool alone = true;
      for (int dy = -1; dy <= 1 && alone; ++dy)
        for (int dx = -1; dx <= 1 && alone; ++dx)
          if ((dx != 0 || dy != 0) && shot.At(x + dx, y + dy) != 0) alone = false;
      if (alone) ++count;
    }
  }
  return count;
}

int CountDifferences(const Screenshot& a, const Screenshot& b, const std::vector<PixelRect>& excluded) {
  // Pictures of unequal size count as wholly different, whatever is excluded.
  if (a.width != b.width || a.height != b.height) return a.width * a.height;
  int count = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      if (a.At(x, y) != b.At(x, y) && !Excluded(excluded, x, y)) ++count;
  return count;
}

}  // namespace e2e
