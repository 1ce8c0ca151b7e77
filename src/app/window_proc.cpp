// The procedure of the display window: keeps the view geometry current, turns a close request
// or Escape into the quit flag, and hands the arrow keys to the steering.

#include <cstdint>

#include "app/main_loop.h"
#include "display/dx_window.h"
#include "platform/window_services.h"
#include "worm/steering_input.h"

namespace {

bool IsArrowKey(WPARAM key) { return key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN; }

// A screen coordinate packed into 16 bits is signed: a client area that lies partly left of or
// above the screen's origin reports a negative position. It is kept in the unsigned field as
// its 32-bit two's complement, which the present turns back into the same screen position.
DWORD ScreenCoordinate(WORD packed) {
  return static_cast<DWORD>(static_cast<std::int32_t>(static_cast<std::int16_t>(packed)));
}

}  // namespace

LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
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
    case WM_CLOSE:
    case WM_QUIT:
      g_quit = true;
      return 0;
    case WM_SHOWWINDOW:
      g_window->visible = lParam != SW_PARENTCLOSING;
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
