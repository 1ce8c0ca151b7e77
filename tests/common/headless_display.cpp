/*
 * Sets up and tears down process-wide state around one display record: the working directory, the
 * installed backend, the injected faults, the window services and g_window. The constructor
 * creates the record last, and the destructor releases it first. Since this state is shared by the
 * whole process, one display must be gone before the next is made.
 */
#include "headless_display.h"

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <system_error>

#include "display/dx_window.h"
#include "platform/seam/backend.h"
#include "platform/win32/fault_injection.h"
#include "platform/win32/window_services.h"

namespace test_common {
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
    // The surfaces go before the drawing object and the factory, all while the backend is still
    // installed. After DisownRecord window_ is null and nothing here is released.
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
  // The error_code overloads keep a failure from throwing out of the destructor.
  if (!previousDirectory_.empty()) std::filesystem::current_path(previousDirectory_, ignored);
  if (!directory_.empty()) std::filesystem::remove_all(directory_, ignored);
}

LRESULT KeepClientGeometry(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (g_window != nullptr && (message == WM_MOVE || message == WM_SIZE || message == WM_SHOWWINDOW)) {
    g_window->FollowWindowMessage(message, lParam);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace test_common
