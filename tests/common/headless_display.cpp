#include "headless_display.h"

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <system_error>

#include "display/dx_window.h"
#include "platform/backend.h"
#include "platform/fault_injection.h"
#include "platform/window_services.h"

namespace test_common {
namespace {

// A screen coordinate packed into 16 bits is signed; the record keeps it as its 32-bit two's
// complement.
DWORD ScreenCoordinate(WORD packed) {
  return static_cast<DWORD>(static_cast<std::int32_t>(static_cast<std::int16_t>(packed)));
}

}  // namespace

HeadlessDisplay::HeadlessDisplay(const platform::HeadlessBackend::Settings& settings) : backend_(settings) {
  char pattern[] = "/tmp/quorvane-display-XXXXXX";
  if (mkdtemp(pattern) != nullptr) {
    directory_ = pattern;
    previousDirectory_ = std::filesystem::current_path().string();
    std::filesystem::current_path(directory_);
  }
  platform::InjectedFaults() = {};
  platform::ResetWindowServices();
  platform::InstallBackend(&backend_);
  window_ = new DXWindow;
  g_window = window_;
}

HeadlessDisplay::~HeadlessDisplay() {
  if (window_ != nullptr) {
    if (window_->backbuffer != nullptr) window_->backbuffer->Release();
    if (window_->screen != nullptr) window_->screen->Release();
    if (window_->directDraw != nullptr) window_->directDraw->Release();
    if (window_->factory != nullptr) window_->factory->Release();
    if (g_window == window_) g_window = nullptr;
    delete window_;
  }
  platform::InstallBackend(nullptr);
  platform::InjectedFaults() = {};
  platform::ResetWindowServices();
  std::error_code ignored;
  if (!previousDirectory_.empty()) std::filesystem::current_path(previousDirectory_, ignored);
  if (!directory_.empty()) std::filesystem::remove_all(directory_, ignored);
}

LRESULT KeepClientGeometry(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (g_window != nullptr) {
    switch (message) {
      case WM_MOVE:
        g_window->windowX = ScreenCoordinate(LOWORD(static_cast<std::uintptr_t>(lParam)));
        g_window->windowY = ScreenCoordinate(HIWORD(static_cast<std::uintptr_t>(lParam)));
        return 0;
      case WM_SIZE:
        g_window->width = LOWORD(static_cast<std::uintptr_t>(lParam));
        g_window->halfWidth = g_window->width >> 1;
        g_window->height = HIWORD(static_cast<std::uintptr_t>(lParam));
        g_window->halfHeight = g_window->height >> 1;
        SetRect(&g_window->clientRect, 0, 0, static_cast<int>(g_window->width),
                static_cast<int>(g_window->height));
        return 0;
      case WM_SHOWWINDOW:
        g_window->visible = lParam != SW_PARENTCLOSING;
        return 0;
      default:
        break;
    }
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace test_common
