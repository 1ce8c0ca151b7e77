/*
 * Carries the Win32 window calls on one backend window and one message queue. PeekMessageA first
 * drains the backend's events: geometry and visibility changes call the window procedure at once,
 * while keys and close requests go into the queue, to be taken out and handed on by
 * DispatchMessageA. Classes, window records and the queue live in one shared object behind
 * Services(). A handle is the address of its record, and FindWindow checks it before the public
 * calls use it, since a procedure may destroy its window during any message.
 */
#include "platform/win32/window_services.h"

#include <strings.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/seam/backend.h"
#include "platform/win32/fault_injection.h"
#include "platform/win32/message_queue.h"
#include "platform/win32/timing.h"

// The record behind a window handle.
struct Window {
  WNDPROC procedure = nullptr;
  std::string title;
  std::int32_t x = 0;  // the client area on the screen, as the last WM_MOVE and WM_SIZE gave it
  std::int32_t y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t restoredWidth = 0;  // the size to come back to after a minimise
  std::uint32_t restoredHeight = 0;
  bool visible = false;
  // Marks the handle dead while the record stays allocated, so its address cannot be reused by a
  // later window and RestoreWindowServices can bring the window back.
  bool destroyed = false;
};

// Only the address of the single instance matters: it is the module handle that GetModuleHandleA
// gives out.
struct Module {
  int unused = 0;
};

namespace {

// A window created at the default size gets a client area of this size.
constexpr std::uint32_t kDefaultClientWidth = 800;
constexpr std::uint32_t kDefaultClientHeight = 600;

// Class atoms start here, as Win32's do.
constexpr ATOM kFirstClassAtom = 0xC000;

struct WindowClass {
  std::string name;
  WNDPROC procedure = nullptr;
};

struct WindowServices {
  // A class's position is its atom less kFirstClassAtom, so entries must not be reordered or
  // removed singly.
  std::vector<WindowClass> classes;
  // Held by pointer so that the handles stay valid when the vector grows. The order matters too:
  // saved states are matched to windows by index.
  std::vector<std::unique_ptr<Window>> windows;  // freed only by ResetWindowServices
  // Set by the latest successful CreateWindowExA and null once that window is destroyed; backend
  // events go to this window alone.
  HWND backendWindow = nullptr;                  // the window that the backend shows
  platform::MessageQueue queue;
};

WindowServices& Services() {
  static WindowServices services;
  return services;
}

Module& ProcessModule() {
  static Module module;
  return module;
}

// The live window behind the handle, or null for a stale, destroyed or foreign handle.
Window* FindWindow(HWND window) {
  if (window == nullptr) return nullptr;
  // The handle is compared and not dereferenced until it matches, so a stale pointer is harmless
  // here.
  for (const std::unique_ptr<Window>& record : Services().windows)
    if (record.get() == window) return record->destroyed ? nullptr : record.get();
  return nullptr;
}

// Win32 passes an atom in the place of a name, as a pointer value that fits in 16 bits; such a
// value must not be read as a string. Null counts as an atom as well, so callers test for it
// first.
bool IsAtom(LPCSTR name) { return reinterpret_cast<std::uintptr_t>(name) <= 0xFFFF; }

// The result points into the class vector, so it holds only until the next registration.
const WindowClass* FindClass(LPCSTR name) {
  if (name == nullptr) return nullptr;
  std::vector<WindowClass>& classes = Services().classes;
  if (IsAtom(name)) {
    const auto atom = static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(name));
    // The lower bound is tested first because the unsigned subtraction would wrap below it. With
    // three classes, 0xC002 picks the last one and 0xC003 finds none.
    if (atom < kFirstClassAtom || atom - kFirstClassAtom >= classes.size()) return nullptr;
    return &classes[atom - kFirstClassAtom];
  }
  for (const WindowClass& windowClass : classes)
    if (strcasecmp(windowClass.name.c_str(), name) == 0) return &windowClass;
  return nullptr;
}

// Limits the value instead of cutting off its high bits: 70000 becomes 65535, where a plain cast
// would give 4464.
WORD ClampToWord(std::uint32_t value) { return static_cast<WORD>(std::min<std::uint32_t>(value, 0xFFFF)); }

// Size and position notifications record the new client area, then reach the procedure at once.
void DeliverSize(HWND window, WPARAM kind, std::uint32_t width, std::uint32_t height) {
  // The handle must be live, as it is dereferenced unchecked. The record changes before the
  // message goes out, so a procedure that calls ClientAreaOnScreen during WM_SIZE sees the new
  // size.
  window->width = width;
  window->height = height;
  // A minimise reports 0 by 0 but leaves the restored size alone: an 800 by 600 window keeps 800
  // by 600 to come back to.
  if (kind != SIZE_MINIMIZED) {
    window->restoredWidth = width;
    window->restoredHeight = height;
  }
  SendMessageA(window, WM_SIZE, kind, MAKELPARAM(ClampToWord(width), ClampToWord(height)));
}

void DeliverMove(HWND window, std::int32_t x, std::int32_t y) {
  // The record keeps the full 32-bit position, which the message cannot carry. An x of -5 travels
  // as 0xFFFB, and GET_X_LPARAM turns it back into -5.
  window->x = x;
  window->y = y;
  // The coordinates travel as 16-bit words, as in Win32; a negative one arrives as its two's complement.
  SendMessageA(window, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
}

void DeliverVisibility(HWND window, bool visible) {
  // Repeats end here, so when ShowWindow has already reported a change, a Shown or Hidden event
  // for the same change does not send WM_SHOWWINDOW twice.
  if (window->visible == visible) return;
  window->visible = visible;
  SendMessageA(window, WM_SHOWWINDOW, visible ? TRUE : FALSE, 0);
}

// Keyboard input joins the queue under its rules for input that comes faster than the program
// takes it (message_queue.h).
void PostKey(HWND window, const platform::Event& event) {
  // Keys pressed with Alt, Alt itself and F10 use the WM_SYSKEY messages. Testing VK_MENU covers
  // an Alt event that does not have its own alt flag set.
  const bool systemKey = event.alt || event.virtualKey == VK_MENU || event.virtualKey == VK_F10;
  DWORD bits = 1;  // a repeat count of one
  if (event.alt) bits |= platform::kKeyAltDown;
  MSG posted{};
  posted.hwnd = window;
  posted.wParam = event.virtualKey;
  posted.time = GetTickCount();
  if (event.kind == platform::EventKind::KeyDown) {
    posted.message = systemKey ? WM_SYSKEYDOWN : WM_KEYDOWN;
    if (event.repeat) bits |= platform::kKeyWasDown;
  } else {
    posted.message = systemKey ? WM_SYSKEYUP : WM_KEYUP;
    // A release always reports the key as previously down. Without Alt, a first press carries
    // 0x00000001, an auto-repeat 0x40000001 and a release 0xC0000001.
    bits |= platform::kKeyWasDown | platform::kKeyReleased;
  }
  posted.lParam = static_cast<LPARAM>(bits);
  Services().queue.PostInput(posted);
}

// Turns one event of the window system into what Win32 would make of it: geometry and visibility
// are sent to the procedure now, input is posted to the queue.
void HandleEvent(const platform::Event& event) {
  // Looked up anew for each event, because the procedure may have destroyed the window while
  // handling the one before. Events without a live window are dropped.
  Window* window = FindWindow(Services().backendWindow);
  if (window == nullptr) return;
  switch (event.kind) {
    case platform::EventKind::KeyDown:
    case platform::EventKind::KeyUp:
      PostKey(window, event);
      break;
    case platform::EventKind::Close:
      // Posted rather than sent, so the program meets the request in its own message loop, where
      // the queue puts it ahead of waiting input.
      PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
      break;
    case platform::EventKind::Moved:
      DeliverMove(window, event.x, event.y);
      break;
    case platform::EventKind::Resized:
      DeliverSize(window, SIZE_RESTORED, event.width, event.height);
      break;
    case platform::EventKind::Minimized:
      DeliverSize(window, SIZE_MINIMIZED, 0, 0);
      break;
    case platform::EventKind::Restored: {
      // A window system that does not say the size brings back the size from before the minimise.
      const bool sized = event.width != 0 || event.height != 0;
      // One nonzero dimension is enough for the event's size to count, and then both dimensions
      // come from the event.
      DeliverSize(window, SIZE_RESTORED, sized ? event.width : window->restoredWidth,
                  sized ? event.height : window->restoredHeight);
      break;
    }
    case platform::EventKind::Shown:
      DeliverVisibility(window, true);
      break;
    case platform::EventKind::Hidden:
      DeliverVisibility(window, false);
      break;
  }
}

void PumpBackendEvents() {
  platform::Backend& backend = platform::CurrentBackend();
  platform::Event event;
  while (backend.PollEvent(&event)) HandleEvent(event);
}

void DestroyWindow(HWND window) {
  // Sent while the window is still live, since SendMessageA refuses a destroyed one. The record is
  // then looked up again because the procedure has run in between.
  SendMessageA(window, WM_DESTROY, 0, 0);
  if (Window* record = FindWindow(window); record != nullptr) {
    record->destroyed = true;
    if (Services().backendWindow == window) {
      platform::CurrentBackend().ShowWindow(false);
      Services().backendWindow = nullptr;
    }
  }
}

}  // namespace

ATOM RegisterClassA(const WNDCLASSA* windowClass) {
  // The name must be a real string: an integer identifier could not be told from an atom in later
  // lookups.
  if (windowClass == nullptr || windowClass->lpfnWndProc == nullptr ||
      windowClass->lpszClassName == nullptr || IsAtom(windowClass->lpszClassName)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The lookup ignores case, so "Demo" and "DEMO" are the same class.
  if (FindClass(windowClass->lpszClassName) != nullptr) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  std::vector<WindowClass>& classes = Services().classes;
  // Allows 0x3FFF classes, which makes 0xFFFE the last atom and keeps the sum below within a WORD.
  if (classes.size() >= 0xFFFF - kFirstClassAtom) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  classes.push_back(WindowClass{windowClass->lpszClassName, windowClass->lpfnWndProc});
  return static_cast<ATOM>(kFirstClassAtom + classes.size() - 1);
}

// The unnamed parameters, among them styles, position and parent, have no effect. Nothing is
// recorded until the backend has opened its window, so a failed call leaves the classes and
// windows as they were.
HWND CreateWindowExA(DWORD, LPCSTR className, LPCSTR windowName, DWORD, int, int, int width, int height, HWND,
                     HMENU, HINSTANCE, void*) {
  const WindowClass* windowClass = FindClass(className);
  if (windowClass == nullptr) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  if (const DWORD fault = platform::InjectedFaults().createWindow; fault != ERROR_SUCCESS) {
    SetLastError(fault);
    return nullptr;
  }
  // The window has no frame of its own: a size asked for is the client size. The window system
  // always chooses the place.
  const bool defaultSize = width == CW_USEDEFAULT;
  // A default width makes the height default too, whatever was passed: CW_USEDEFAULT by 300 gives
  // 800 by 600, while 640 by CW_USEDEFAULT gives 640 by 600. Negative sizes become 0.
  const std::uint32_t askedWidth =
      defaultSize ? kDefaultClientWidth : static_cast<std::uint32_t>(std::max(width, 0));
  const std::uint32_t askedHeight = defaultSize || height == CW_USEDEFAULT
                                        ? kDefaultClientHeight
                                        : static_cast<std::uint32_t>(std::max(height, 0));
  const std::string title = windowName != nullptr ? windowName : "";
  platform::ClientArea area;
  if (!platform::CurrentBackend().OpenWindow(title.c_str(), askedWidth, askedHeight, &area)) {
    SetLastError(ERROR_DEVICE_NOT_CONNECTED);
    return nullptr;
  }

  auto record = std::make_unique<Window>();
  // Copied before any message is sent: a procedure that registers another class could move the
  // vector that windowClass points into.
  record->procedure = windowClass->procedure;
  record->title = title;
  HWND window = record.get();
  WindowServices& services = Services();
  // The record must be in the list before the first message, because SendMessageA reaches only
  // windows that FindWindow knows.
  services.windows.push_back(std::move(record));
  services.backendWindow = window;

  SendMessageA(window, WM_NCCREATE, 0, 0);
  SendMessageA(window, WM_CREATE, 0, 0);
  // The procedure may destroy the window during any of these messages, hence the check before each
  // delivery. The size reported is the one the backend gave, which may differ from the one asked
  // for.
  if (FindWindow(window) != nullptr) DeliverSize(window, SIZE_RESTORED, area.width, area.height);
  if (FindWindow(window) != nullptr) DeliverMove(window, area.x, area.y);
  return window;
}

BOOL ShowWindow(HWND window, int command) {
  Window* record = FindWindow(window);
  if (record == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Read before DeliverVisibility changes it: the result is the earlier visibility, not success,
  // so showing a hidden window returns FALSE.
  const bool wasVisible = record->visible;
  // Every command but SW_HIDE shows the window; the stand-in does not minimise or maximise it.
  const bool show = command != SW_HIDE;
  if (show != wasVisible && Services().backendWindow == window) platform::CurrentBackend().ShowWindow(show);
  DeliverVisibility(record, show);
  return wasVisible ? TRUE : FALSE;
}

// Closing runs as a chain: Alt+F4 sends SC_CLOSE, which sends WM_CLOSE, which destroys the window.
// The first two steps go back through the window's own procedure, so a program can stop the close
// by handling either message itself.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SYSKEYDOWN:
      if (wParam == VK_F4 && (static_cast<DWORD>(lParam) & platform::kKeyAltDown) != 0)
        SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits of a system command are the system's own.
      if ((wParam & 0xFFF0) == SC_CLOSE) SendMessageA(window, WM_CLOSE, 0, 0);
      return 0;
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    default:
      return 0;
  }
}

BOOL PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
  if (message == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Events are pumped before the queue is read, so fresh input can be returned by this same call.
  // Window procedures may therefore run inside PeekMessageA, even with PM_NOREMOVE or when it
  // returns FALSE.
  platform::CurrentBackend().BeginEventPump();
  PumpBackendEvents();
  return Services().queue.Peek(window, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0, message) ? TRUE
                                                                                                      : FALSE;
}

// No character messages are made: nothing in the demo reads them.
BOOL TranslateMessage(const MSG*) { return FALSE; }

LRESULT DispatchMessageA(const MSG* message) {
  if (message == nullptr) return 0;
  // A message may outlive its window in the queue. It is dropped here, as is one posted with a
  // null window, and no error is set.
  Window* record = FindWindow(message->hwnd);
  if (record == nullptr) return 0;
  return record->procedure(message->hwnd, message->message, message->wParam, message->lParam);
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // A null window posts to the thread itself.
  if (window != nullptr && FindWindow(window) == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  MSG posted{};
  posted.hwnd = window;
  posted.message = message;
  posted.wParam = wParam;
  posted.lParam = lParam;
  posted.time = GetTickCount();
  if (!Services().queue.Post(posted)) {
    SetLastError(ERROR_NOT_ENOUGH_QUOTA);
    return FALSE;
  }
  return TRUE;
}

// Runs the procedure directly on the caller's stack, past the queue. A result of 0 may be the
// procedure's own answer or mean a dead handle, which also sets the last error.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* record = FindWindow(window);
  if (record == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return record->procedure(window, message, wParam, lParam);
}

int MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT) {
  platform::CurrentBackend().ShowMessageBox(caption != nullptr ? caption : "Error",
                                            text != nullptr ? text : "");
  return IDOK;
}

BOOL SetRect(RECT* rect, int left, int top, int right, int bottom) {
  if (rect == nullptr) return FALSE;
  *rect = RECT{left, top, right, bottom};
  return TRUE;
}

HMODULE GetModuleHandleA(LPCSTR moduleName) {
  // Only the process's own module exists, and only a null name asks for it.
  if (moduleName != nullptr) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  return &ProcessModule();
}

namespace platform {

RECT ClientAreaOnScreen(HWND window) {
  const Window* record = FindWindow(window);
  if (record == nullptr) return RECT{0, 0, 0, 0};
  // The sums are made in 64 bits, so signed and unsigned operands do not mix: x = -100 and width
  // 800 give a right edge of 700. A minimised window yields an empty rectangle.
  return RECT{record->x, record->y, static_cast<LONG>(record->x + static_cast<std::int64_t>(record->width)),
              static_cast<LONG>(record->y + static_cast<std::int64_t>(record->height))};
}

void ResetWindowServices() {
  WindowServices& services = Services();
  services.classes.clear();
  // Frees the records without sending WM_DESTROY, so all earlier handles end here. The queue is
  // cleared as well, since its messages carry such handles.
  services.windows.clear();
  services.backendWindow = nullptr;
  services.queue.Clear();
  SetLastError(ERROR_SUCCESS);
}

// Saves only what changes after a window's creation; procedures, titles and classes are left out.
// The state holds raw handles, so it is of use only until ResetWindowServices frees the records.
WindowServicesState SaveWindowServices() {
  const WindowServices& services = Services();
  WindowServicesState state;
  state.windows.reserve(services.windows.size());
  for (const std::unique_ptr<Window>& window : services.windows) {
    state.windows.push_back(WindowServicesState::Place{window->x, window->y, window->width, window->height,
                                                       window->restoredWidth, window->restoredHeight,
                                                       window->visible, window->destroyed});
  }
  state.backendWindow = services.backendWindow;
  state.queue = services.queue.Save();
  state.lastError = GetLastError();
  return state;
}

void RestoreWindowServices(const WindowServicesState& state) {
  WindowServices& services = Services();
  // Windows are only ever appended between resets, so an index names the same window as at the
  // save. Windows created since then lie past the saved range and keep their present values.
  for (std::size_t index = 0; index < services.windows.size() && index < state.windows.size(); ++index) {
    Window& window = *services.windows[index];
    const WindowServicesState::Place& place = state.windows[index];
    window.x = place.x;
    window.y = place.y;
    window.width = place.width;
    window.height = place.height;
    window.restoredWidth = place.restoredWidth;
    window.restoredHeight = place.restoredHeight;
    window.visible = place.visible;
    // May bring a destroyed window back to life, which works because its record was never freed.
    // Neither the procedure nor the backend is told of the restored values.
    window.destroyed = place.destroyed;
  }
  services.backendWindow = state.backendWindow;
  services.queue.Restore(state.queue);
  SetLastError(state.lastError);
}

}  // namespace platform
