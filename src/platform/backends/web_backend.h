#pragma once
// The backend of the demo in a web page (Emscripten): a <canvas id="screen"> that fills the page's
// viewport, the page's keys, resizes and visibility as the stand-in's events, the page's clock.
// A Sleep suspends the module and gives the browser its turn (ASYNCIFY), so the demo's polling
// loop runs unchanged.

#include <emscripten/html5.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/screen/screen.h"
#include "platform/seam/backend.h"
#include "platform/win32/win32_types.h"

namespace platform {

// A key event of the page (EMSCRIPTEN_EVENT_KEYDOWN or KEYUP) as the stand-in's: its virtual key
// (web_keys.h) with Alt, Shift and the auto-repeat. False for a key that the stand-in does not pass
// on. The player's page takes the page's keys this way too.
bool ReadWebKey(int type, const EmscriptenKeyboardEvent& key, Event* event);

class WebBackend final : public Backend {
 public:
  // Whether the program takes a key (a Win32 virtual-key code): the browser's own action for it
  // (scrolling the page) is then suppressed; every other key keeps its meaning in the browser.
  using KeyTest = bool (*)(WPARAM key);

  // The depth of the display mode that the stand-in's surfaces use, the side of the square of CSS
  // pixels that shows one pixel of the client area (1 to 4; the page rounds it to whole device
  // pixels, so that all pixels are the same size when the device pixel ratio is not a whole
  // number), and the keys that the program takes.
  WebBackend(std::uint32_t bitsPerPixel, std::uint32_t scale, KeyTest takesKey);
  ~WebBackend() override;
  WebBackend(const WebBackend&) = delete;
  WebBackend& operator=(const WebBackend&) = delete;

  bool OpenWindow(const char* title, std::uint32_t width, std::uint32_t height, ClientArea* area) override;
  void ShowWindow(bool show) override;
  // Gives the browser a turn when the pass before did not sleep, so that it shows the frame and
  // delivers input even when drawing leaves no time for the pacing sleep.
  void BeginEventPump() override;
  bool PollEvent(Event* event) override;
  // The page compares each frame with the one it holds: it takes no frame's changes.
  bool Present(const Frame& frame) override;
  // A notice in the page with an OK button, its text on the console too; returns once it is closed.
  void ShowMessageBox(const char* caption, const char* text) override;
  std::uint32_t DisplayBitsPerPixel() const override;
  std::uint64_t ClockFrequency() const override;
  std::uint64_t ClockCount() const override;
  void SleepMilliseconds(std::uint32_t milliseconds) override;

  // Called at the start of every pass once the page has had its turn, before the pass polls its
  // events: what the page asked for in its turn is served there, between two passes, when the
  // canvas shows the frame of the pass before.
  using PassStart = void (*)(void* context);
  void OnPassStart(PassStart call, void* context);

  // What the page's event handlers hand over. A full queue drops the new event.
  void Queue(const Event& event);
  bool TakesKey(std::uint32_t virtualKey) const;
  // The client area that the viewport holds at the scale, in whole blocks of device pixels.
  std::uint32_t ClientWidth() const;
  std::uint32_t ClientHeight() const;

 private:
  void Sleep(std::uint32_t milliseconds);

  static constexpr std::size_t kQueueCapacity = 256;

  std::uint32_t bitsPerPixel_;
  std::uint32_t scale_;
  KeyTest takesKey_;
  bool listening_ = false;
  bool yielded_ = false;  // the current pass has given the browser a turn
  PassStart passStart_ = nullptr;
  void* passStartContext_ = nullptr;
  std::array<Event, kQueueCapacity> events_{};
  std::size_t firstEvent_ = 0;
  std::size_t eventCount_ = 0;
  // The frame in RGBA; it keeps its memory and grows only with the client area.
  std::vector<std::uint32_t> rgba_;
  // The frame that rgba_ holds, so that a present converts only what differs from it, and the
  // palette lookup.
  Screen screen_;
};

}  // namespace platform
