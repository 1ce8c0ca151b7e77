#pragma once
// Where a window that comes back opens: at the place where it was closed while that place is still
// on a screen, otherwise centred on the primary screen. Pure: the caller asks the window system for
// the screens' bounds.

#include <cstddef>
#include <cstdint>
#include <span>

namespace platform {

struct ScreenRect {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  bool operator==(const ScreenRect&) const = default;
};

// How much of a window must lie on one screen for its saved place to be kept, along the top edge,
// where the title bar is grabbed: this much across and down, or the whole window if it is smaller.
inline constexpr std::int32_t kReachableWidth = 64;
inline constexpr std::int32_t kReachableHeight = 32;

// The window's place (its client area's top-left corner) for a window of the saved size: the saved
// place when a reachable part of the window's top lies on one of the screens, otherwise centred on
// `screens[primary]` (its top-left corner when the window is larger than it). With no screens, or
// a primary that is not one of them, the saved place.
ScreenRect PlaceWindow(const ScreenRect& saved, std::span<const ScreenRect> screens, std::size_t primary);

}  // namespace platform
