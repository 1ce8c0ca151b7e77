#include "display/dx_window.h"

#include <cstdint>
#include <cstring>

#include "display/message_text.h"
#include "platform/com/com.h"
#include "platform/gdi/gdi.h"
#include "platform/win32/window_services.h"

DXWindow* g_window = nullptr;

namespace {

constexpr const char* kCaption = "DXWindow::Initialize()";
constexpr const char* kClassName = "Quorva3";
constexpr const char* kTitle = "Quorvane 3";

// Shows the failure of one set-up step: its text followed by the failure number in signed
// decimal, in a box with no owner window. The set-up goes on once the box is closed.
void ReportFailure(MessageText& message, const char* text, std::int32_t number) {
  message.Assign(text);
  message.AppendInt(number);
  MessageBoxA(nullptr, message.text, kCaption, MB_OK);
}

}  // namespace

void DXWindow::FollowWindowMessage(UINT message, LPARAM lParam) {
  switch (message) {
    case WM_MOVE:
      windowX = static_cast<DWORD>(GET_X_LPARAM(lParam));
      windowY = static_cast<DWORD>(GET_Y_LPARAM(lParam));
      break;
    case WM_SIZE:
      width = LOWORD(static_cast<std::uintptr_t>(lParam));
      halfWidth = width >> 1;
      height = HIWORD(static_cast<std::uintptr_t>(lParam));
      halfHeight = height >> 1;
      SetRect(&clientRect, 0, 0, static_cast<int>(width), static_cast<int>(height));
      break;
    case WM_SHOWWINDOW:
      visible = lParam != SW_PARENTCLOSING;
      break;
    default:
      break;
  }
}

void DXWindow::Initialize() {
  MessageText message;

  CoInitialize(nullptr);

  // The factory of the drawing objects. A step fails when its output is still null after the
  // call, whatever the result says.
  factory = nullptr;
  const HRESULT factoryResult = CoCreateInstance(CLSID_DirectDrawFactory, nullptr, CLSCTX_INPROC_SERVER,
                                                 IID_IDirectDrawFactory, reinterpret_cast<void**>(&factory));
  if (factory == nullptr) ReportFailure(message, "CoCreateInstance Error # ", factoryResult);

  WNDCLASSA windowClass{};
  windowClass.style = 0;
  windowClass.lpfnWndProc = WindowProc;
  windowClass.cbClsExtra = 0;
  windowClass.cbWndExtra = 0;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.hbrBackground = GetStockObject(BLACK_BRUSH);
  windowClass.lpszMenuName = nullptr;
  windowClass.lpszClassName = kClassName;
  RegisterClassA(&windowClass);

  // The window procedure already runs in here and in ShowWindow: it fills in the client size and
  // the window's position through g_window.
  hwnd = CreateWindowExA(WS_EX_LEFT, kClassName, kTitle, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                         CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  if (hwnd == nullptr) {
    ReportFailure(message, "CreateWindow Error # ", static_cast<std::int32_t>(GetLastError()));
  } else {
    ShowWindow(hwnd, SW_SHOW);
  }

  // Each later step needs the object of an earlier one; when that object is missing, its own
  // failure has been shown already and the dependent steps are left out rather than called
  // through a null interface.
  IDirectDraw* firstDirectDraw = nullptr;
  if (factory != nullptr) {
    const HRESULT result =
        factory->CreateDirectDraw(nullptr, hwnd, DDSCL_NORMAL, 0, nullptr, &firstDirectDraw);
    if (firstDirectDraw == nullptr) ReportFailure(message, "CreateDirectDraw Error # ", result);
  }

  directDraw = nullptr;
  if (firstDirectDraw != nullptr) {
    const HRESULT result =
        firstDirectDraw->QueryInterface(IID_IDirectDraw3, reinterpret_cast<void**>(&directDraw));
    firstDirectDraw->Release();
    if (directDraw == nullptr) ReportFailure(message, "QueryInterface Error # ", result);
  }

  screen = nullptr;
  backbuffer = nullptr;
  if (directDraw != nullptr) {
    directDraw->SetCooperativeLevel(hwnd, DDSCL_NORMAL);

    // The primary surface, in the display's pixel format.
    std::memset(&surfaceDesc, 0, sizeof surfaceDesc);
    surfaceDesc.dwSize = kSurfaceDescVersion;
    surfaceDesc.dwFlags = DDSD_CAPS;
    surfaceDesc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    HRESULT result = directDraw->CreateSurface(&surfaceDesc, &screen, nullptr);
    if (screen == nullptr) ReportFailure(message, "CreateSurface(Screen) Error # ", result);

    // The back buffer reuses the same description; it keeps describing the back buffer until the
    // first drawing layer locks the back buffer into it.
    surfaceDesc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    surfaceDesc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    surfaceDesc.dwWidth = kBackbufferWidth;
    surfaceDesc.dwHeight = kBackbufferHeight;
    result = directDraw->CreateSurface(&surfaceDesc, &backbuffer, nullptr);
    if (backbuffer == nullptr) ReportFailure(message, "CreateSurface(Backbuffer) Error # ", result);
  }

  std::memset(&clearFx, 0, sizeof clearFx);
  clearFx.dwSize = kBltFxVersion;
  clearFx.dwFillColor = 0;

  cameraX = 0;
  cameraY = 0;
  viewX = 0;
  viewY = 0;
  visible = true;
}
