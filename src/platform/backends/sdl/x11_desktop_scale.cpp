/*
 * Turns the Xft.dpi entry of the X server's resource string into a whole window scale.
 * X11DesktopScale opens a connection just to fetch that string, and DesktopScaleFromResources
 * parses it line by line without any X calls. No state outlives a call, and a display or string
 * that cannot be had gives scale 1.
 */
#include "platform/backends/sdl/x11_desktop_scale.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <cstdlib>

#include "platform/seam/backend.h"

namespace platform {

namespace {

constexpr std::string_view kDpiName = "Xft.dpi";
constexpr std::uint32_t kDotsPerInchAtScale1 = 96;

// The whole part of a value "192" or "144.5", at most `largest` (the fraction never changes the
// scale it rounds down to); false for anything else.
bool WholeDotsPerInch(std::string_view value, std::uint32_t largest, std::uint32_t* dots) {
  std::size_t at = 0;
  std::uint32_t whole = 0;
  while (at < value.size() && value[at] >= '0' && value[at] <= '9') {
    // Capping at every digit keeps the product from overflowing, however long the number is.
    whole = std::min(largest, whole * 10 + static_cast<std::uint32_t>(value[at] - '0'));
    ++at;
  }
  // A digit must come first: ".5" is refused, while "144." passes.
  if (at == 0) return false;
  if (at < value.size() && value[at] == '.') {
    ++at;
    while (at < value.size() && value[at] >= '0' && value[at] <= '9') ++at;
  }
  if (at != value.size()) return false;
  *dots = whole;
  return true;
}

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") + 1 - first);
}

}  // namespace

std::uint32_t DesktopScaleFromResources(std::string_view resources) {
  constexpr std::uint32_t kLargestDots = kDotsPerInchAtScale1 * kLargestScale;
  std::uint32_t dots = 0;
  // The last line that names it counts, as for a resource merged twice.
  while (!resources.empty()) {
    const std::size_t end = std::min(resources.find('\n'), resources.size());
    const std::string_view line = resources.substr(0, end);
    // The last line may lack a newline, and remove_prefix must not go past the end.
    resources.remove_prefix(std::min(end + 1, resources.size()));
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || Trimmed(line.substr(0, colon)) != kDpiName) continue;
    std::uint32_t value = 0;
    // A malformed later line resets the result to 0 instead of keeping an earlier value.
    dots = WholeDotsPerInch(Trimmed(line.substr(colon + 1)), kLargestDots, &value) ? value : 0;
  }
  // 144 / 96 gives 1, 192 / 96 gives 2, and 0 is raised to 1.
  return std::max<std::uint32_t>(1, dots / kDotsPerInchAtScale1);
}

std::uint32_t X11DesktopScale() {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') return 1;
  Display* connection = XOpenDisplay(nullptr);
  if (connection == nullptr) return 1;
  const char* resources = XResourceManagerString(connection);
  const std::uint32_t scale = resources != nullptr ? DesktopScaleFromResources(resources) : 1;
  // The string belongs to the connection, so it is parsed before this closes it.
  XCloseDisplay(connection);
  return scale;
}

}  // namespace platform
