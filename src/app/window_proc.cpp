// The procedure of the display window: keeps the view geometry current, turns a close request
// or Escape into the quit flag, and hands the arrow keys to the steering.

#include "app/demo_keys.h"
#include "app/main_loop.h"
#include "display/dx_window.h"
#include "platform/win32/window_services.h"
#include "worm/steering_input.h"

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
      if (wParam == kQuitKey) {
        g_quit = true;
      } else if (IsSteeringKey(wParam)) {
        SteeringKeyDown(wParam);
      }
      return 0;
    case WM_KEYUP:
      if (IsSteeringKey(wParam)) SteeringKeyUp(wParam);
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}
