#pragma once
// The one display record: the window, the drawing objects, and the view geometry that every
// drawing layer reads each frame.

#include "platform/directdraw/direct_draw.h"
#include "platform/win32/win32_types.h"

struct DXWindow {
  // Every field starts at zero: the interfaces null, the geometry empty until the window
  // procedure reports the client size and position.
  DXWindow() = default;

  // Opens the window and creates the drawing objects in windowed mode. Each failed step shows a
  // message box and the set-up goes on with the steps that do not need the missing object.
  void Initialize();

  // Keeps the client area's geometry as the window reports it: WM_MOVE (its screen position),
  // WM_SIZE (its size, the halves and clientRect) and WM_SHOWWINDOW (visible). Other messages
  // are left alone. This is the one place where those messages' parameters are unpacked.
  void FollowWindowMessage(UINT message, LPARAM lParam);

  DWORD cameraX = 0;     // arena x at the centre of the view
  DWORD cameraY = 0;     // arena y at the centre of the view
  DWORD viewX = 0;       // arena x at the view's left edge
  DWORD viewY = 0;       // arena y at the view's top edge
  DWORD width = 0;       // client-area width
  DWORD height = 0;      // client-area height
  DWORD halfWidth = 0;   // width >> 1
  DWORD halfHeight = 0;  // height >> 1
  // The back buffer's creation description after set-up; afterwards the description that each
  // pixel-writing layer locks the back buffer into.
  DDSURFACEDESC surfaceDesc{};
  DDBLTFX clearFx{};  // the clear: fill colour 0
  HWND hwnd = nullptr;
  bool visible = false;  // as last reported by WM_SHOWWINDOW
  RECT clientRect{};     // {0, 0, width, height}
  // The screen position of the client area's top-left corner, a signed coordinate kept as its
  // 32-bit two's complement: a window partly left of or above the screen is at a negative one.
  DWORD windowX = 0;
  DWORD windowY = 0;
  IDirectDraw3* directDraw = nullptr;
  IDirectDrawFactory* factory = nullptr;
  IDirectDrawSurface* screen = nullptr;      // the primary surface: the visible screen
  IDirectDrawSurface* backbuffer = nullptr;  // 1600 x 1200, every frame is drawn into it
};

// The size of the back buffer, fixed whatever the window's size.
constexpr DWORD kBackbufferWidth = 1600;
constexpr DWORD kBackbufferHeight = 1200;

extern DXWindow* g_window;

// The procedure of the display window's class. The application defines it.
LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
