#pragma once
// The desktop's scale under X11: what desktops set in the X server's resources when the user picks
// 200% (Xft.dpi: 192), as a whole scale for the window's picture: the dots per inch over 96,
// rounded down, at least 1 and at most the largest scale. A fractional desktop scale takes the
// whole one below it.

#include <cstdint>
#include <string_view>

namespace platform {

// The scale that the resources (the RESOURCE_MANAGER string, one "name:\tvalue" a line) ask for
// through Xft.dpi; 1 when they name none or one that is not a number.
std::uint32_t DesktopScaleFromResources(std::string_view resources);

// The scale that the X server's resources ask for; 1 when there is no X display (DISPLAY unset, a
// Wayland session) or it sets no Xft.dpi.
std::uint32_t X11DesktopScale();

}  // namespace platform
