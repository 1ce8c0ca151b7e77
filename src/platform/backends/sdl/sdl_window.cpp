#include "platform/backends/sdl/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>

#include "platform/backends/sdl/x11_desktop_scale.h"
#include "platform/backends/window_placement.h"
#include "support/printable_text.h"
#include "support/program_identity.h"

namespace platform {

namespace {

bool HasText(const char* value) { return value != nullptr && value[0] != '\0'; }

// SDL's error when an allocation of its own failed (SDL_OutOfMemory).
constexpr char kSdlOutOfMemory[] = "Out of memory";

// The SDL error as one printable line.
std::string SdlError() { return support::PrintableText(SDL_GetError()); }

// The displays that the environment names, as "DISPLAY=:0 WAYLAND_DISPLAY=wayland-0".
std::string NamedDisplays() {
  std::string named;
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(variable);
    if (!HasText(value)) continue;
    if (!named.empty()) named += ' ';
    named += variable;
    named += '=';
    named += support::PrintableText(value);
  }
  return named;
}

// The most screens that a saved place is looked for on.
constexpr int kMostScreens = 16;

// The desktop's scale for the video driver: under X11 what the X server's resources ask for.
// Under Wayland the window's sizes are in the compositor's units, and the output's scale is SDL's
// (HighDpi): the window's own scale stays 1 there.
std::uint32_t DesktopScale() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver != nullptr && std::strcmp(driver, "x11") == 0) return X11DesktopScale();
  return 1;
}

// Under Wayland the window's picture is a texture of SDL's renderer, as large as the window in the
// compositor's units. With a high-DPI drawable SDL draws it at the output's own pixels, each pixel
// of the picture a whole block at the output's scale (SDL scales its textures by the nearest
// pixel); without one the compositor enlarges it, smoothed. X11 has no such units.
Uint32 HighDpi() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr && std::strcmp(driver, "wayland") == 0 ? SDL_WINDOW_ALLOW_HIGHDPI : 0;
}

}  // namespace

SdlWindow::SdlWindow(const Settings& settings) : settings_(settings) {
  settings_.scale = std::clamp<std::uint32_t>(settings_.scale, 1, kLargestScale);
  scale_ = settings_.scale;
}

bool SdlWindow::StartVideo() {
  if (videoTried_) return videoReady_;
  videoTried_ = true;
  const bool driverAsked = HasText(std::getenv("SDL_VIDEODRIVER"));
  // No window system named at all: do not even start SDL's video, which would only find a driver
  // that shows nothing.
  if (!driverAsked && !HasText(std::getenv("DISPLAY")) && !HasText(std::getenv("WAYLAND_DISPLAY"))) {
    videoFailure_ = "no X11 or Wayland display: set DISPLAY or WAYLAND_DISPLAY";
    return false;
  }
  // SDL would turn SIGINT and SIGTERM into a quit event behind every event that waits; the process
  // handles them itself (SdlBackend::RequestClose).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    videoFailure_ = "cannot start the video: " + SdlError();
    return false;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool x11 = driver != nullptr && std::strcmp(driver, "x11") == 0;
  const bool wayland = driver != nullptr && std::strcmp(driver, "wayland") == 0;
  if (!x11 && !wayland && !driverAsked) {
    // SDL passes over a display that does not answer and settles on one that shows nothing.
    videoFailure_ = "no X11 or Wayland display answers at " + NamedDisplays();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  // The frame is a plain software picture copied into the window. X11 takes it as it is: no GL
  // context for it, which would only add a renderer between the pixels and the window (and under a
  // software-rendering X server can stall the whole process). Wayland has no such path: a window
  // surface there is a texture of SDL's renderer, so the choice is left to SDL. SDL reads the hint
  // when the window's surface is first made.
  if (!wayland) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  videoReady_ = true;
  return true;
}

void SdlWindow::StopVideo() {
  if (videoReady_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::uint32_t SdlWindow::PictureSize(int windowPixels) const {
  const auto pixels = static_cast<std::uint32_t>(std::max(windowPixels, 0));
  return (pixels + scale_ - 1) / scale_;
}

std::int32_t SdlWindow::PicturePosition(int windowPixels) const {
  // Rounded down, so that a window partly left of or above the screen stays there.
  const auto scale = static_cast<int>(scale_);
  return windowPixels >= 0 ? windowPixels / scale : -((-windowPixels + scale - 1) / scale);
}

void SdlWindow::PictureClientSize(std::uint32_t* width, std::uint32_t* height) const {
  int windowWidth = 0;
  int windowHeight = 0;
  if (window_ != nullptr) SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
  *width = PictureSize(windowWidth);
  *height = PictureSize(windowHeight);
}

void SdlWindow::FitScreen(int* width, int* height) {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
  const int divisor = std::max((*width + usable.w - 1) / usable.w, (*height + usable.h - 1) / usable.h);
  *width = (*width + divisor - 1) / divisor;
  *height = (*height + divisor - 1) / divisor;
}

void SdlWindow::PlaceOnScreen(int width, int height, int* x, int* y) const {
  *x = SDL_WINDOWPOS_UNDEFINED;
  *y = SDL_WINDOWPOS_UNDEFINED;
  if (!settings_.placed) return;
  ScreenRect screens[kMostScreens];
  std::size_t count = 0;
  const int displays = std::min(SDL_GetNumVideoDisplays(), kMostScreens);
  for (int display = 0; display < displays; ++display) {
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(display, &bounds) != 0) continue;
    screens[count++] = ScreenRect{bounds.x, bounds.y, bounds.w, bounds.h};
  }
  // SDL's first display is the primary screen.
  const ScreenRect place =
      PlaceWindow(ScreenRect{settings_.x, settings_.y, width, height}, std::span(screens, count), 0);
  *x = place.x;
  *y = place.y;
}

void SdlWindow::ReadWindowed(Kept* kept) const {
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  SDL_GetWindowPosition(window_, &kept->x, &kept->y);
  // SDL's place is the client area's; a window manager places a new window by its frame's corner.
  int top = 0;
  int left = 0;
  if (SDL_GetWindowBordersSize(window_, &top, &left, nullptr, nullptr) == 0) {
    kept->x -= left;
    kept->y -= top;
  }
  kept->width = static_cast<std::uint32_t>(std::max(width, 1));
  kept->height = static_cast<std::uint32_t>(std::max(height, 1));
}

void SdlWindow::NoteWindowed() {
  if (window_ == nullptr || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return;
  ReadWindowed(&windowed_);
}

bool SdlWindow::Keep(Kept* kept) const {
  if (window_ == nullptr) return false;
  *kept = windowed_;
  kept->fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  kept->scale = settings_.scale;
  if (!kept->fullscreen) ReadWindowed(kept);
  return true;
}

bool SdlWindow::Open(const char* title, std::uint32_t width, std::uint32_t height, ClientArea* area) {
  failure_.clear();
  if (!StartVideo()) {
    failure_ = videoFailure_;
    return false;
  }
  // One window: a second request replaces the first.
  Close();
  if (settings_.desktopScale) {
    settings_.desktopScale = false;
    settings_.scale = std::clamp<std::uint32_t>(DesktopScale(), 1, kLargestScale);
  }
  // The size asked for is in picture pixels; the window's own size from the settings is not.
  const bool sizeGiven = settings_.width != 0 && settings_.height != 0;
  const std::uint64_t windowWidth = sizeGiven ? settings_.width : std::uint64_t{width} * settings_.scale;
  const std::uint64_t windowHeight = sizeGiven ? settings_.height : std::uint64_t{height} * settings_.scale;
  int askedWidth = static_cast<int>(std::clamp<std::uint64_t>(windowWidth, 1, kLargestClientSide));
  int askedHeight = static_cast<int>(std::clamp<std::uint64_t>(windowHeight, 1, kLargestClientSide));
  if (settings_.fitScreen && !sizeGiven) FitScreen(&askedWidth, &askedHeight);
  // A fullscreen window keeps the size asked for as the one to come back to when it leaves
  // fullscreen.
  scale_ = settings_.fullscreen ? FullscreenScale(0) : settings_.scale;
  const Uint32 fullscreen = settings_.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
  int placeX = 0;
  int placeY = 0;
  PlaceOnScreen(askedWidth, askedHeight, &placeX, &placeY);
  window_ = SDL_CreateWindow(title != nullptr ? title : "", placeX, placeY, askedWidth, askedHeight,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN | fullscreen | HighDpi());
  if (window_ == nullptr) {
    failure_ = "cannot open a window: " + SdlError();
    return false;
  }
  // A window opened fullscreen comes back to the size asked for, at its place.
  windowed_ = Kept{static_cast<std::uint32_t>(askedWidth),
                   static_cast<std::uint32_t>(askedHeight),
                   settings_.placed ? placeX : 0,
                   settings_.placed ? placeY : 0,
                   settings_.scale,
                   false};
  NoteWindowed();
  // The window's pixels: without them it would run on unseen (a Wayland window is shown only
  // once it has a picture), so their failure is the window's. Only a lack of memory for them is
  // not: that is said once when a frame is shown, and the demo runs on until the window is made
  // small enough (Surface).
  SDL_ClearError();
  if (SDL_GetWindowSurface(window_) == nullptr && std::strcmp(SDL_GetError(), kSdlOutOfMemory) != 0) {
    const std::string error = SdlError();
    failure_ = "cannot get the window's surface from SDL's " +
               support::PrintableText(SDL_GetCurrentVideoDriver()) + " video driver" +
               (error.empty() ? std::string() : ": " + error);
    Close();
    return false;
  }
  // Keys arrive as key events only; no text-input machinery is wanted.
  SDL_StopTextInput();
  int x = 0;
  int y = 0;
  int clientWidth = 0;
  int clientHeight = 0;
  SDL_GetWindowPosition(window_, &x, &y);
  SDL_GetWindowSize(window_, &clientWidth, &clientHeight);
  if (area != nullptr)
    *area = ClientArea{PicturePosition(x), PicturePosition(y), PictureSize(clientWidth),
                       PictureSize(clientHeight)};
  return true;
}

void SdlWindow::Show(bool show) {
  if (window_ == nullptr) return;
  if (show)
    SDL_ShowWindow(window_);
  else
    SDL_HideWindow(window_);
}

void SdlWindow::Close() {
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  window_ = nullptr;
}

bool SdlWindow::TakeScaleChange(Event* event) {
  if (!scaleChanged_ || window_ == nullptr) return false;
  scaleChanged_ = false;
  *event = Event{};
  event->kind = EventKind::Resized;
  PictureClientSize(&event->width, &event->height);
  return true;
}

std::uint32_t SdlWindow::FullscreenScale(int display) const {
  if (settings_.scaleChosen) return settings_.scale;
  SDL_DisplayMode mode{};
  if (SDL_GetDesktopDisplayMode(display, &mode) != 0) return settings_.scale;
  const int fits = std::min(mode.w / 800, mode.h / 600);
  return static_cast<std::uint32_t>(std::clamp(fits, 1, static_cast<int>(kLargestScale)));
}

void SdlWindow::ToggleFullscreen() {
  if (window_ == nullptr) return;
  // SDL's desktop fullscreen: the window covers its display at the display's own mode, which
  // stays as it is; leaving it, the window gets its earlier size and place back.
  const bool entering =
      (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != SDL_WINDOW_FULLSCREEN_DESKTOP;
  const int display = std::max(SDL_GetWindowDisplayIndex(window_), 0);
  if (entering) NoteWindowed();
  if (SDL_SetWindowFullscreen(window_, entering ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    std::fprintf(stderr, QUORVANE_DEMO_NAME ": cannot %s fullscreen: %s\n", entering ? "enter" : "leave",
                 SdlError().c_str());
    return;
  }
  const std::uint32_t scale = entering ? FullscreenScale(display) : settings_.scale;
  if (scale != scale_) {
    scale_ = scale;
    scaleChanged_ = true;
  }
}

SDL_Surface* SdlWindow::Surface() {
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  if (surfaceFailed_ && width == failedWidth_ && height == failedHeight_) return nullptr;
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  surfaceFailed_ = surface == nullptr;
  if (surfaceFailed_) {
    // Said once, and not tried again, until the window's size changes: the demo runs on, and
    // shows its picture again once the window is made small enough to hold one.
    failedWidth_ = width;
    failedHeight_ = height;
    std::fprintf(stderr, QUORVANE_DEMO_NAME ": cannot show the window at %d x %d: %s\n", width, height,
                 SdlError().c_str());
  }
  return surface;
}

}  // namespace platform
