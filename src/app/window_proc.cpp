// The procedure of the display window: keeps the view geometry current, turns a close request
// or Escape into the quit flag, and hands the arrow keys to the steering.

#include <cstdint>

#include "app/main_loop.h"
#include "display/dx_window.h"
#include "platform/win32/window_services.h"
#include "worm/steering_input.h"

namespace {

bool IsArrowKey(WPARAM key) { return key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN; }

}  // namespace

LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MOVE:
    case WM_SIZE:
    case WM_SHOWWINDOW:
      g_window->FollowWindowMessage(message, lParam);
      return 0;
    case WM_CLOSE:
    case WM_QUIT:
      g_quit = true;
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE) {
        g_quit = true;
      } else if (IsArrowKey(wParam)) {
        SteeringKeyDown(wParam);
      }
      return 0;
    case WM_KEYUP:
      if (IsArrowKey(wParam)) SteeringKeyUp(wParam);
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}
