/*
 * Keeps a saved window place if one screen shows enough of the window's top edge, and otherwise
 * centres the window on the primary screen without changing its size.
 */
#include "platform/backends/window_placement.h"

#include <algorithm>

namespace platform {

namespace {

// Whether the top of the window, as much of it as must be reachable, lies on the screen.
bool ReachableOn(const ScreenRect& window, const ScreenRect& screen) {
  const std::int64_t needWidth = std::min(window.width, kReachableWidth);
  const std::int64_t needHeight = std::min(window.height, kReachableHeight);
  const std::int64_t left = std::max<std::int64_t>(window.x, screen.x);
  // The sums are 64-bit so that extreme saved coordinates cannot overflow. A window at x 1900 on a
  // screen 1920 wide shows 20 columns, fewer than the 64 needed.
  const std::int64_t right =
      std::min<std::int64_t>(std::int64_t{window.x} + window.width, std::int64_t{screen.x} + screen.width);
  const std::int64_t top = window.y;
  return right - left >= needWidth && top >= screen.y &&
         top + needHeight <= std::int64_t{screen.y} + screen.height;
}

std::int32_t Centred(std::int32_t start, std::int32_t screenSide, std::int32_t windowSide) {
  // A side of 800 on a 1920 screen starts 560 in; a larger window starts at the screen's edge.
  return start + std::max(0, (screenSide - windowSide) / 2);
}

}  // namespace

ScreenRect PlaceWindow(const ScreenRect& saved, std::span<const ScreenRect> screens, std::size_t primary) {
  if (primary >= screens.size()) return saved;
  for (const ScreenRect& screen : screens)
    if (ReachableOn(saved, screen)) return saved;
  const ScreenRect& home = screens[primary];
  return ScreenRect{Centred(home.x, home.width, saved.width), Centred(home.y, home.height, saved.height),
                    saved.width, saved.height};
}

}  // namespace platform
