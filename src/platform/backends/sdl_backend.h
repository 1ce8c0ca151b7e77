#pragma once
// The backend of the real demo: one resizable SDL2 window, its events as the stand-in's events,
// frames converted into the window's own pixel format, SDL's clock.
//
// The window may show each pixel of the picture as a block of scale x scale window pixels. Above
// the seam everything is then in picture pixels: the client size and position that OpenWindow
// and the events report are the window's divided by the scale (a size rounded up, so that the
// picture covers the whole window), and Present enlarges the picture to the window.

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/backends/backend.h"
#include "platform/backends/screenshot_queue.h"
#include "platform/screen/screen.h"

struct SDL_Rect;
struct SDL_Surface;
struct SDL_Window;
union SDL_Event;

namespace platform {

class SdlBackend final : public Backend {
 public:
  static constexpr std::uint32_t kMaxScale = kLargestScale;
  // The clock's ticks per second.
  static constexpr std::uint64_t kClockFrequency = 1000000;

  // Receives a screenshot: the frame that the window showed, at the picture's own size, rows
  // width x bytes per pixel apart. Runs on a thread of its own (ScreenshotQueue), so that writing
  // the file costs the demo's loop nothing; one screenshot at a time, one more waiting, and a
  // request beyond these refused with a line on stderr.
  using ScreenshotSink = ScreenshotQueue::Sink;

  struct Settings {
    std::uint32_t bitsPerPixel = 8;  // the display mode's depth for the stand-in's surfaces
    std::uint32_t scale = 1;         // window pixels per picture pixel, across and down: 1 to kMaxScale
    // The window's first client size in window pixels, each side at most kLargestClientSide; 0 x 0:
    // the size asked for, times the scale.
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // Whether the scale was chosen (fullscreen keeps it) or is the default (fullscreen then takes
    // the largest that keeps the picture at least 800 x 600).
    bool scaleChosen = false;
    bool fullscreen = false;  // open the window fullscreen
    // Shrink the first size asked for (not one given here) by the smallest whole number that fits
    // it into the display's usable area, for a picture that the window shows shrunk as much.
    bool fitScreen = false;
    // Where F12 and the Print key send the frame on screen; null: those keys do nothing.
    ScreenshotSink screenshot = nullptr;
  };

  SdlBackend();
  explicit SdlBackend(const Settings& settings);
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  // False, quickly, when there is no window system: no DISPLAY or WAYLAND_DISPLAY, or SDL found
  // only a driver that shows nothing (unless SDL_VIDEODRIVER asked for that driver by name).
  // WindowFailure then says why.
  bool OpenWindow(const char* title, std::uint32_t width, std::uint32_t height, ClientArea* area) override;
  void ShowWindow(bool show) override;
  // Lets SDL gather the window system's events once for the pass; PollEvent then hands out what
  // SDL holds without gathering again, so a pass ends however fast events come.
  void BeginEventPump() override;
  bool PollEvent(Event* event) override;
  void Present(const Frame& frame) override;
  bool TakesFrameChanges() const override { return true; }
  void ShowMessageBox(const char* caption, const char* text) override;
  std::uint32_t DisplayBitsPerPixel() const override;
  std::uint64_t ClockFrequency() const override;
  std::uint64_t ClockCount() const override;
  void SleepMilliseconds(std::uint32_t milliseconds) override;

  // Why the last OpenWindow failed, as one printable line; empty when it did not fail.
  const std::string& WindowFailure() const;

  // Asks for the window to be closed, as its close button does: the next PollEvent reports one
  // Close before any other event. Safe to call from a signal handler. SDL's own handlers for SIGINT
  // and SIGTERM are not installed: what a signal does is the process's choice (programs/quorvane3/main.cpp).
  static void RequestClose();

 private:
  // What makes the window's picture the one that the last present left: the same surface, of the
  // same size, layout and format, filled at the same scale.
  struct SurfaceShape {
    const SDL_Surface* surface = nullptr;
    const void* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
    std::uint32_t format = 0;
    std::uint32_t scale = 0;
    bool operator==(const SurfaceShape&) const = default;
  };

  bool StartVideo();
  std::uint32_t PictureSize(int windowPixels) const;
  // Shrinks the window size by the smallest whole number that fits it into the usable area of the
  // first display, when that is known.
  static void FitScreen(int* width, int* height);
  std::int32_t PicturePosition(int windowPixels) const;
  SDL_Surface* WindowSurface();
  // The window's own keys, which never reach the demo: F11 and Alt+Enter toggle fullscreen, F12
  // and Print take a screenshot. True when the key event is one of them (its release too).
  bool TakeWindowKey(const SDL_Event& event);
  void ToggleFullscreen();
  // The scale for a fullscreen window on the display: the largest whole one that keeps the picture
  // at least 800 x 600, unless one was chosen.
  std::uint32_t FullscreenScale(int display) const;
  // F12: hands the frame on screen to the screenshot queue, or has the next present hand over its
  // frame when the window did not keep the one it shows, or refuses with a line when the queue has
  // no room.
  void TakeScreenshot();
  // Hands a copy of the picture, rows `pitch` bytes apart, to the screenshot queue.
  void HandOverScreenshot(const std::uint8_t* pixels, std::size_t pitch, std::uint32_t width,
                          std::uint32_t height, std::uint32_t bitsPerPixel);
  // SDL's event watch: a window event after which the window's picture must be made whole again.
  static int WatchWindowEvents(void* backend, SDL_Event* event);

  Settings settings_;
  std::uint32_t scale_ = 1;              // the scale now: the settings', or the fullscreen one
  bool resizePending_ = false;           // the demo is still to hear of the client area at a new scale
  bool enterHeldForFullscreen_ = false;  // the Return of an Alt+Enter is down
  ScreenshotQueue screenshots_;
  SDL_Window* window_ = nullptr;
  bool videoTried_ = false;
  bool videoReady_ = false;
  std::string videoFailure_;  // why the video could not be started
  std::string windowFailure_;
  bool windowClosed_ = false;  // SDL follows a window's close request with a quit: report one Close
  // The window size at which SDL could not make the window's own picture, until the size changes.
  bool surfaceFailed_ = false;
  int failedWidth_ = 0;
  int failedHeight_ = 0;
  static volatile std::sig_atomic_t closeRequested_;
  std::int32_t lastQueuedRepeat_ = 0;  // the SDL key of the auto-repeat that came last into SDL's queue
  // The frame that the window shows, its number, the palette lookup and the changed rectangles;
  // the window's picture as the last present left it; false once the window system may have
  // changed that picture (an expose, a resize, a minimise or restore).
  Screen screen_;
  SurfaceShape shownShape_;
  std::size_t screenshotsPending_ = 0;  // asked for while the frame shown was not kept
  bool surfaceTrusted_ = false;
  bool watching_ = false;
  // The changed rectangles as the window system takes them; the memory grows only with the client
  // area.
  std::vector<SDL_Rect> changedRects_;
};

}  // namespace platform
