#pragma once
// The seam between the stand-in and the machine: what a window system must give it. Open the one
// window and show or hide it, pump its events and take them one at a time, show a frame's pixels
// (with where they changed, when that is known), show a message box, the display's depth, a clock
// and a sleep. Three implementations in backends/: SDL2 (a real window), headless (pushed events,
// a readable screen, a virtual clock) and web (a canvas in a page). Everything above the seam is
// the same code for all.

#include <cstdint>

#include "platform/pixels/frame.h"

namespace platform {

// The largest side of a client area that the programs ask for: the window's first size, the
// capture tool's sizes. A window system's own limit lies above it (X11 sizes are 16-bit), and a
// picture of that size already takes 16384 x 16384 x 4 bytes, 1 GiB, in the window's format.
inline constexpr std::uint32_t kLargestClientSide = 16384;

// The largest scale at which a window shows the picture (each pixel as a block of that many window
// pixels across and down): the window's --scale and the page's scale alike.
inline constexpr std::uint32_t kLargestScale = 4;

enum class EventKind : std::uint8_t {
  KeyDown,    // a key pressed, auto-repeat included
  KeyUp,      // a key released
  Close,      // the close button or the window manager's close request
  Moved,      // the client area's top-left corner is now at (x, y) on the screen
  Resized,    // the client area is now width x height
  Minimized,  // the window was minimised
  Restored,   // the window came back from being minimised, at width x height
  Shown,      // the window became visible
  Hidden,     // the window was hidden
};

struct Event {
  EventKind kind = EventKind::KeyDown;
  std::uint32_t virtualKey = 0;  // Win32 virtual-key code, for key events
  bool alt = false;              // Alt held, for key events
  bool shift = false;            // Shift held, for key events
  bool repeat = false;           // an auto-repeat press
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;

  bool operator==(const Event&) const = default;
};

struct ClientArea {
  std::int32_t x = 0;  // screen position of the client area's top-left corner
  std::int32_t y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;

  bool operator==(const ClientArea&) const = default;
};

class Backend {
 public:
  virtual ~Backend() = default;
  // Opens the one window with the title and the client size asked for (the window system may
  // place and size it otherwise) and reports where its client area is. False when there is no
  // display to show a window on.
  virtual bool OpenWindow(const char* title, std::uint32_t width, std::uint32_t height, ClientArea* area) = 0;
  virtual void ShowWindow(bool show) = 0;
  // Called once at the start of every PeekMessageA, before its events are polled: a pass of the
  // main loop begins.
  virtual void BeginEventPump() {}
  // Takes the next event of the window system without waiting; false when there is none.
  virtual bool PollEvent(Event* event) = 0;
  // Shows the frame. True when the window now shows it as it is and takes the next frame's changes
  // since it (Frame::changes): only then does the stand-in find them as it copies the next frame,
  // which costs a little more than a plain copy while the memory is in the cache. False when the
  // window finds the changes itself, needs none, or did not show the frame.
  virtual bool Present(const Frame& frame) = 0;
  // Shows a message box with one OK button and returns when it is closed.
  virtual void ShowMessageBox(const char* caption, const char* text) = 0;
  // The display mode's bits per pixel: 8, 16, 24 or 32.
  virtual std::uint32_t DisplayBitsPerPixel() const = 0;
  virtual std::uint64_t ClockFrequency() const = 0;
  virtual std::uint64_t ClockCount() const = 0;
  virtual void SleepMilliseconds(std::uint32_t milliseconds) = 0;
  // The stand-in could not get the memory for `what` ("a 640 x 480 client area"), which is not
  // shown as it should be until it changes; called once for each such change. By default one line
  // on stderr says so and the program runs on.
  virtual void ReportOutOfMemory(const char* what);
};

// The backend that the stand-in's services use; the process installs one before WinMain runs.
// Using the services with none installed is a programming error that ends the process.
void InstallBackend(Backend* backend);
Backend& CurrentBackend();

}  // namespace platform
