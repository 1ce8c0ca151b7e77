#pragma once
// An X server of the test's own: Xvfb on a display number that it picks itself and reports
// through a pipe, so tests never assume :0 or any fixed number and never meet another server.

#include <sys/types.h>

#include <string>

namespace e2e {

struct VirtualDisplay {
  pid_t pid = -1;
  std::string name;  // ":<number>"
  std::string logPath;
};

// Starts Xvfb with one screen of the given size at 24 bits, listening on no TCP port, and waits
// up to timeoutMs for it to report its display number. On failure returns false with the reason
// (including what the server printed) and leaves no server running.
bool StartVirtualDisplay(int screenWidth, int screenHeight, const std::string& scratchDirectory,
                         int timeoutMs, VirtualDisplay* display, std::string* reason);

void StopVirtualDisplay(VirtualDisplay* display);

}  // namespace e2e
