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

MSG* SetUpDemo(int* status) {
  g_window = new DXWindow();
  g_window->Initialize();

  // Without a window or a back buffer there is nothing to draw into: the set-up has shown its
  // messages, and the process ends instead of spinning without a picture.
  if (g_window->hwnd == nullptr || g_window->backbuffer == nullptr) {
    *status = 1;
    return nullptr;
  }

  MSG* message = BuildScene();

  if (g_quit) {
    *status = 0;
    return nullptr;
  }
  return message;
}

bool RunPass(MSG* message) {
  if (PeekMessageA(message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(message);
    DispatchMessageA(message);
  }
  RunFrame();
  return !g_quit;
}

int WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  int status = 0;
  MSG* message = SetUpDemo(&status);
  if (message == nullptr) return status;

  // The loop never waits for messages: every pass draws a frame.
  while (RunPass(message)) {
  }
  return 0;
}
