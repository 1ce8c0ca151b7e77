#pragma once
// Win32 window, message and message-box services of the stand-in.
//
// One window class registry and one message queue for the process. Notifications that Win32
// sends (WM_SIZE, WM_MOVE, WM_SHOWWINDOW, WM_CLOSE from the default procedure) reach the window
// procedure at once, inside the call that caused them; input that Win32 posts (key messages, the
// close request) waits in the queue until PeekMessageA removes it, one message per call. Every
// PeekMessageA takes all of the window system's events that wait; the queue (message_queue.h)
// keeps a close request ahead of the input, and lets auto-repeated key presses give way when
// input comes faster than the program takes it.

#include <cstdint>
#include <vector>

#include "platform/win32/last_error.h"
#include "platform/win32/message_queue.h"
#include "platform/win32/win32_types.h"

ATOM RegisterClassA(const WNDCLASSA* windowClass);
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
BOOL ShowWindow(HWND window, int command);
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL TranslateMessage(const MSG* message);
LRESULT DispatchMessageA(const MSG* message);
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
BOOL SetRect(RECT* rect, int left, int top, int right, int bottom);
HMODULE GetModuleHandleA(LPCSTR moduleName);

// The Win32 entry point, which the application defines and the process start-up calls.
int WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showCommand);

namespace platform {

// Where the window's client area lies on the screen and how large it is, as the last WM_MOVE
// and WM_SIZE reported it. Zero when the window does not exist.
RECT ClientAreaOnScreen(HWND window);

// Forgets every window, class and queued message and clears the last error: a fresh process, for
// tests and for each run of the replay.
void ResetWindowServices();

// What later messages depend on: every window's place, size and visibility, the message queue and
// the last error. The windows and classes themselves are those that exist; a state goes back into
// the same windows, for a program that goes back to an earlier moment (the replay).
struct WindowServicesState {
  struct Place {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t restoredWidth = 0;
    std::uint32_t restoredHeight = 0;
    bool visible = false;
    bool destroyed = false;
  };
  std::vector<Place> windows;  // in the order that they were made
  HWND backendWindow = nullptr;
  MessageQueue::Contents queue;
  DWORD lastError = 0;
};
WindowServicesState SaveWindowServices();
void RestoreWindowServices(const WindowServicesState& state);

}  // namespace platform
