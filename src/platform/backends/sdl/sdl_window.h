#pragma once
// The SDL window and its video: starting SDL's video once, opening the one window at the size
// asked for (times the scale, or shrunk to fit the display), showing and hiding it, fullscreen
// and the scale that goes with it, and the window's own picture in memory, whose lack is said
// once for each size.
//
// The window may show each pixel of the picture as a block of scale x scale window pixels; above
// the seam everything is in picture pixels, which PictureSize and PicturePosition give.

#include <cstdint>
#include <string>

#include "platform/seam/backend.h"

struct SDL_Surface;
struct SDL_Window;

namespace platform {

class SdlWindow {
 public:
  struct Settings {
    std::uint32_t scale = 1;  // 1 to kLargestScale
    // The first client size in window pixels; 0 x 0: the size asked for, times the scale.
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool scaleChosen = false;  // fullscreen keeps the scale; otherwise it takes FullscreenScale's
    bool fullscreen = false;
    bool fitScreen = false;  // shrink the size asked for to fit the display's usable area
    // Take the desktop's scale in place of `scale`: under X11 what its resources ask for
    // (x11_desktop_scale.h); elsewhere 1.
    bool desktopScale = false;
    // Open the window with its client area's top-left corner here when that is still on a screen
    // (window_placement.h), otherwise centred on the primary screen; without it, where the window
    // system puts it.
    bool placed = false;
    std::int32_t x = 0;
    std::int32_t y = 0;
  };

  // How the window is now, to open it the same way again: its size and place when not fullscreen
  // (while fullscreen, those it had before, or was opened with), its scale when not fullscreen,
  // and whether it is fullscreen. The size is the client area's; the place is the top-left corner
  // of the frame that a window manager puts around the window (of the client area without one),
  // which is what a window manager places a new window by.
  struct Kept {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t scale = 1;
    bool fullscreen = false;
  };

  explicit SdlWindow(const Settings& settings);
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Starts SDL's video the first time; later calls say whether it started. False, quickly, when
  // there is no window system: no DISPLAY or WAYLAND_DISPLAY, or SDL found only a driver that
  // shows nothing (unless SDL_VIDEODRIVER asked for that driver by name).
  bool StartVideo();
  bool VideoReady() const { return videoReady_; }
  // Stops the video, once the window is gone.
  void StopVideo();

  // Opens the window (a second request replaces the first) and reports its client area in
  // picture pixels. False with Failure saying why.
  bool Open(const char* title, std::uint32_t width, std::uint32_t height, ClientArea* area);
  void Show(bool show);
  void Close();
  SDL_Window* Window() const { return window_; }
  // Why the last Open failed, as one printable line; empty when it did not fail.
  const std::string& Failure() const { return failure_; }

  // Enters fullscreen or leaves it; a line on stderr when the window system refuses.
  void ToggleFullscreen();
  // How the window is now; false when no window is open.
  bool Keep(Kept* kept) const;
  std::uint32_t Scale() const { return scale_; }
  // The client area at a scale that has changed, in picture pixels, once: whether or not the
  // window system also reports a new size for the window.
  bool TakeScaleChange(Event* event);

  // A window size in picture pixels, rounded up so that the picture covers the window.
  std::uint32_t PictureSize(int windowPixels) const;
  // A window position in picture pixels, rounded down.
  std::int32_t PicturePosition(int windowPixels) const;
  // The window's client size in picture pixels.
  void PictureClientSize(std::uint32_t* width, std::uint32_t* height) const;

  // The window's picture in memory, or null when SDL cannot make it at this size: said once, and
  // not tried again, until the window's size changes.
  SDL_Surface* Surface();

 private:
  // Shrinks the window size by the smallest whole number that fits it into the usable area of the
  // first display, when that is known.
  static void FitScreen(int* width, int* height);
  // Where the window opens for the settings' place: SDL_WINDOWPOS_UNDEFINED without one.
  void PlaceOnScreen(int width, int height, int* x, int* y) const;
  // Notes the window's size and place while it is not fullscreen, to be kept.
  void NoteWindowed();
  // The window's size and place now, as Kept has them.
  void ReadWindowed(Kept* kept) const;
  // The scale for a fullscreen window on the display: the largest whole one that keeps the picture
  // at least 800 x 600, unless one was chosen.
  std::uint32_t FullscreenScale(int display) const;

  Settings settings_;
  std::uint32_t scale_ = 1;    // the scale now: the settings', or the fullscreen one
  bool scaleChanged_ = false;  // the stand-in is still to hear of the client area at a new scale
  SDL_Window* window_ = nullptr;
  // The window's size and place when it was last seen not fullscreen.
  Kept windowed_;
  bool videoTried_ = false;
  bool videoReady_ = false;
  std::string videoFailure_;  // why the video could not be started
  std::string failure_;
  // The window size at which SDL could not make the window's own picture, until the size changes.
  bool surfaceFailed_ = false;
  int failedWidth_ = 0;
  int failedHeight_ = 0;
};

}  // namespace platform
