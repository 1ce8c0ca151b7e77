// The process entry point and its polling main loop.

#include "app/frame_pacing.h"
#include "app/main_loop.h"
#include "app/scene.h"
#include "display/dx_window.h"
#include "platform/win32/window_services.h"

bool g_quit = false;
FrameTimer* g_timer = nullptr;
float g_frameTime = 0.0f;
float g_averageFrameTime = 0.0f;

int WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  g_window = new DXWindow();
  g_window->Initialize();

  // Without a window or a back buffer there is nothing to draw into: the set-up has shown its
  // messages, and the process ends instead of spinning without a picture.
  if (g_window->hwnd == nullptr || g_window->backbuffer == nullptr) return 1;

  MSG* message = BuildScene();

  if (g_quit) return 0;

  // One pass: at most one message is handled, then one frame is drawn, whether or not a message
  // came. The loop never waits for messages.
  for (;;) {
    if (PeekMessageA(message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(message);
      DispatchMessageA(message);
    }
    RunFrame();
    if (g_quit) break;
  }
  return 0;
}
