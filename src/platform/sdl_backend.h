#pragma once
// The backend of the real demo: one resizable SDL2 window, its events as the stand-in's events,
// frames converted into the window's own pixel format, SDL's clock.

#include <array>
#include <cstdint>

#include "platform/backend.h"

struct SDL_Window;

namespace platform {

class SdlBackend final : public Backend {
 public:
  // The depth of the display mode that the stand-in's surfaces use; the demo's is 8 bits.
  explicit SdlBackend(std::uint32_t bitsPerPixel = 8);
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  // False, quickly, when there is no window system: no DISPLAY or WAYLAND_DISPLAY, or SDL found
  // only a driver that shows nothing (unless SDL_VIDEODRIVER asked for that driver by name).
  bool OpenWindow(const char* title, std::uint32_t width, std::uint32_t height, ClientArea* area) override;
  void ShowWindow(bool show) override;
  bool PollEvent(Event* event) override;
  void Present(const Frame& frame) override;
  void ShowMessageBox(const char* caption, const char* text) override;
  std::uint32_t DisplayBitsPerPixel() const override;
  std::uint64_t ClockFrequency() const override;
  std::uint64_t ClockCount() const override;
  void SleepMilliseconds(std::uint32_t milliseconds) override;

 private:
  bool StartVideo();

  std::uint32_t bitsPerPixel_;
  SDL_Window* window_ = nullptr;
  bool videoTried_ = false;
  bool videoReady_ = false;
  bool windowClosed_ = false;  // SDL follows a window's close request with a quit: report one Close
  // The window's pixel value of each palette entry, for the 8-bit display mode, and the window
  // format it was built for.
  std::array<std::uint32_t, 256> paletteLookup_{};
  std::uint32_t lookupFormat_ = 0;
};

}  // namespace platform
