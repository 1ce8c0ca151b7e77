#include "platform/backends/sdl/sdl_backend.h"

#include <SDL.h>

#include <cstdio>

#include "platform/pixels/pixel_format.h"
#include "support/program_identity.h"

namespace platform {

SdlBackend::SdlBackend() : SdlBackend(Settings{}) {}

SdlBackend::SdlBackend(const Settings& settings)
    : bitsPerPixel_(settings.bitsPerPixel),
      window_(SdlWindow::Settings{settings.scale, settings.width, settings.height, settings.scaleChosen,
                                  settings.fullscreen, settings.fitScreen, settings.desktopScale,
                                  settings.placed, settings.x, settings.y}),
      events_(settings.keys),
      screenshots_(settings.screenshot) {
  if (settings.pointer) events_.FollowPointer();
}

SdlBackend::~SdlBackend() {
  presenter_.StopWatching();
  window_.Close();
  // The window is gone at once; the screenshot being written is finished as the queue goes, and
  // one that waits is let go.
  if (screenshots_.Stop() > 0)
    std::fputs(QUORVANE_DEMO_NAME ": the screenshot that waited is not saved: the demo ended\n", stderr);
  events_.StopGamepads();
  events_.StopFiltering();
  window_.StopVideo();
  SDL_Quit();
}

bool SdlBackend::StartVideo() {
  if (!window_.StartVideo()) return false;
  events_.FilterRepeats();
  // The pads are SDL's game controllers (its database of mappings, and SDL_GAMECONTROLLERCONFIG for
  // one's own); without them the keyboard alone steers.
  events_.StartGamepads();
  return true;
}

bool SdlBackend::OpenWindow(const char* title, std::uint32_t width, std::uint32_t height, ClientArea* area) {
  // The window says why when the video does not start.
  StartVideo();
  if (!window_.Open(title, width, height, area)) return false;
  presenter_.WindowOpened(window_.Window());
  events_.WindowOpened();
  return true;
}

void SdlBackend::ShowWindow(bool show) { window_.Show(show); }

void SdlBackend::BeginEventPump() {
  if (!window_.VideoReady()) return;
  SDL_PumpEvents();
  events_.RepeatPadKeys();
}

bool SdlBackend::PollEvent(Event* event) {
  if (!window_.VideoReady() || event == nullptr) return false;
  if (events_.TakeCloseRequest(event) || window_.TakeScaleChange(event)) return true;
  for (WindowControl control = WindowControl::kNone;;) {
    if (events_.Next(window_, event, &control)) return true;
    switch (control) {
      case WindowControl::kNone:
        return false;
      case WindowControl::kFullscreen:
        window_.ToggleFullscreen();
        break;
      case WindowControl::kScreenshot:
        screenshots_.Ask(presenter_.Kept(), bitsPerPixel_);
        break;
    }
  }
}

bool SdlBackend::Present(const Frame& frame) {
  if (window_.Window() == nullptr || frame.pixels == nullptr || !IsSupportedDepth(frame.bitsPerPixel))
    return false;
  SdlPresenter::Presented presented;
  if (!presenter_.Present(frame, window_.Window(), window_.Surface(), window_.Scale(), &presented))
    return false;
  screenshots_.HandOverWaiting(frame, presented.columns, presented.rows);
  return presented.takesChanges;
}

void SdlBackend::ShowMessageBox(const char* caption, const char* text) {
  const char* title = caption != nullptr ? caption : "";
  const char* message = text != nullptr ? text : "";
  if (StartVideo() &&
      SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title, message, window_.Window()) == 0)
    return;
  std::fprintf(stderr, "%s: %s\n", title, message);
}

std::uint32_t SdlBackend::DisplayBitsPerPixel() const { return bitsPerPixel_; }

// The clock counts microseconds, as the page's does: finer than any frame time that the demo
// shows, and a recording of an hour's readings stays small.
std::uint64_t SdlBackend::ClockFrequency() const { return kClockFrequency; }

std::uint64_t SdlBackend::ClockCount() const {
  const std::uint64_t frequency = SDL_GetPerformanceFrequency();
  const std::uint64_t count = SDL_GetPerformanceCounter();
  // Whole seconds and the rest apart, so that no product overflows.
  return count / frequency * kClockFrequency + count % frequency * kClockFrequency / frequency;
}

void SdlBackend::SleepMilliseconds(std::uint32_t milliseconds) { SDL_Delay(milliseconds); }

const std::string& SdlBackend::WindowFailure() const { return window_.Failure(); }

void SdlBackend::RequestClose() { SdlEvents::RequestClose(); }

}  // namespace platform
