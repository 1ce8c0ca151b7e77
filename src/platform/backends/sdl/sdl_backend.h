#pragma once
// The backend of the real demo: one resizable SDL2 window (sdl_window.h), its events and the
// gamepads' as the stand-in's events (sdl_events.h, through the key table of key_table.h with the
// user's key bindings of key_bindings.h), frames converted
// into the window's own pixel format (sdl_presenter.h), screenshots written on a thread of their
// own (sdl_screenshots.h), SDL's clock.
//
// The window may show each pixel of the picture as a block of scale x scale window pixels. Above
// the seam everything is then in picture pixels: the client size and position that OpenWindow
// and the events report are the window's divided by the scale (a size rounded up, so that the
// picture covers the whole window), and Present enlarges the picture to the window.

#include <cstdint>
#include <string>

#include "platform/backends/sdl/key_bindings.h"
#include "platform/backends/sdl/screenshot_queue.h"
#include "platform/backends/sdl/sdl_events.h"
#include "platform/backends/sdl/sdl_presenter.h"
#include "platform/backends/sdl/sdl_screenshots.h"
#include "platform/backends/sdl/sdl_window.h"
#include "platform/seam/backend.h"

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
    // Keep the pointer's events for TakePointer (a player's progress bar); the stand-in never
    // hears of them.
    bool pointer = false;
    // Where the screenshot keys send the frame on screen; null: those keys do nothing.
    ScreenshotSink screenshot = nullptr;
    // The user's keys: those of up, down, left, right and quit reach the stand-in as the arrows and
    // Escape, those of fullscreen and screenshot are the window's controls.
    KeyBindings keys = DefaultKeyBindings();
    // Take the desktop's scale in place of `scale` (SdlWindow::Settings::desktopScale).
    bool desktopScale = false;
    // The place to open the window at while it is still on a screen (SdlWindow::Settings::placed).
    bool placed = false;
    std::int32_t x = 0;
    std::int32_t y = 0;
  };

  // How the window is now, to open it the same way again.
  using Kept = SdlWindow::Kept;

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
  bool Present(const Frame& frame) override;
  void ShowMessageBox(const char* caption, const char* text) override;
  std::uint32_t DisplayBitsPerPixel() const override;
  std::uint64_t ClockFrequency() const override;
  std::uint64_t ClockCount() const override;
  void SleepMilliseconds(std::uint32_t milliseconds) override;

  // The oldest pointer event that the window took since the last call, with Settings::pointer.
  bool TakePointer(PointerEvent* event) { return events_.TakePointer(event); }
  // Draws the overlay over the frames of the next presents, or none (sdl_presenter.h).
  void SetOverlay(const SdlPresenter::Overlay* overlay) { presenter_.SetOverlay(overlay); }
  // Whether the window's picture may have been changed by the window system since the last
  // present (uncovered, resized): a program that presents only on a change presents again then.
  bool PictureLost() const { return presenter_.PictureLost(); }

  // Why the last OpenWindow failed, as one printable line; empty when it did not fail.
  const std::string& WindowFailure() const;
  // How the window is now; false when none is open.
  bool KeepWindow(Kept* kept) const { return window_.Keep(kept); }

  // Asks for the window to be closed, as its close button does: the next PollEvent reports one
  // Close before any other event. Safe to call from a signal handler. SDL's own handlers for SIGINT
  // and SIGTERM are not installed: what a signal does is the process's choice (programs/quorvane3/main.cpp).
  static void RequestClose();

 private:
  // Starts SDL's video, the first time, the filter of its events and the gamepads.
  bool StartVideo();

  std::uint32_t bitsPerPixel_;
  SdlWindow window_;
  SdlEvents events_;
  SdlPresenter presenter_;
  SdlScreenshots screenshots_;
};

}  // namespace platform
