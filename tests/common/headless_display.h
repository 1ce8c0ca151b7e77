#pragma once
// The display record's surroundings for a test or benchmark that runs the display set-up on the
// headless backend: a temporary working directory of its own (for the bitmaps the test writes and
// the log file the backdrop opens), window services without windows or injected faults, a
// headless backend of the given settings, and a new DXWindow in g_window. The set-up itself is
// left to the caller, so that a test can inject faults first.
//
// The program defines WindowProc, the display window's procedure; the test programs that do not
// link the application can keep the record's geometry through KeepClientGeometry.

#include <string>

#include "platform/backends/headless_backend.h"
#include "platform/win32/win32_types.h"

struct DXWindow;

namespace test_common {

class HeadlessDisplay {
 public:
  explicit HeadlessDisplay(const platform::HeadlessBackend::Settings& settings = {});
  // Releases the record's drawing objects and the record (clearing g_window if it still points
  // there), uninstalls the backend, clears the window services and the faults, and removes the
  // working directory after leaving it.
  ~HeadlessDisplay();
  HeadlessDisplay(const HeadlessDisplay&) = delete;
  HeadlessDisplay& operator=(const HeadlessDisplay&) = delete;

  // The temporary working directory; empty when it could not be made (the process then stays in
  // the directory it was in).
  const std::string& Directory() const { return directory_; }
  // The path of a file in the working directory.
  std::string PathOf(const std::string& name) const { return directory_ + "/" + name; }
  platform::HeadlessBackend& Backend() { return backend_; }
  // Leaves the record and its drawing objects to their new owner: the scene takes g_window into
  // its object list, which frees it at exit.
  void DisownRecord() { window_ = nullptr; }

 private:
  std::string directory_;
  std::string previousDirectory_;
  platform::HeadlessBackend backend_;
  DXWindow* window_ = nullptr;  // the record made for g_window, while the display owns it
};

// What the application's window procedure does with the geometry messages, for the display
// window of g_window: WM_MOVE keeps the client area's screen position (signed), WM_SIZE the
// client size, its halves and the client rectangle, WM_SHOWWINDOW the visibility. Every other
// message goes to DefWindowProcA, as does everything while g_window is null.
LRESULT KeepClientGeometry(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace test_common
