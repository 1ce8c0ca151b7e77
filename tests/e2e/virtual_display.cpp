/*
 * Launches Xvfb as a child process and learns its display number over a pipe whose write end is
 * handed to the child. StartVirtualDisplay reads digits until a newline, the end of the pipe or
 * the deadline, and fills in the name only on success. A failure after the launch goes through
 * StopVirtualDisplay, the same call that ends a running server.
 */
#include "virtual_display.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cctype>
#include <chrono>

#include "child_process.h"

namespace e2e {

bool StartVirtualDisplay(int screenWidth, int screenHeight, const std::string& scratchDirectory,
                         int timeoutMs, VirtualDisplay* display, std::string* reason) {
  if (!ProgramExists("Xvfb")) {
    *reason = "Xvfb is not installed (Debian package xvfb; scripts/setup.sh installs it)";
    return false;
  }
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    *reason = "cannot make a pipe for the display number";
    return false;
  }
  ChildSetup setup;
  setup.arguments = {
      "Xvfb",      "-displayfd", std::to_string(fds[1]),
      "-screen",   "0",          std::to_string(screenWidth) + "x" + std::to_string(screenHeight) + "x24",
      "-nolisten", "tcp"};
  setup.environment = CurrentEnvironment();
  setup.stderrPath = scratchDirectory + "/xvfb.log";
  setup.stdoutPath = setup.stderrPath + ".out";
  setup.inheritedFd = fds[1];
  display->logPath = setup.stderrPath;
  display->pid = StartChild(setup, reason);
  // The parent's copy of the write end has to go, or read would never report end of file and a
  // server that died early would cost the whole timeout.
  close(fds[1]);
  if (display->pid < 0) {
    close(fds[0]);
    return false;
  }

  // The server writes the number followed by a newline once it accepts connections.
  std::string number;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  bool complete = false;
  while (!complete) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd waiting{fds[0], POLLIN, 0};
    // A timeout or an interrupted poll goes back to the top, where the time left is worked out
    // afresh.
    if (poll(&waiting, 1, static_cast<int>(left.count())) <= 0) continue;
    char chunk[32];
    const ssize_t got = read(fds[0], chunk, sizeof chunk);
    if (got <= 0) break;  // the server closed the pipe without a number: it has failed
    for (ssize_t i = 0; i < got; ++i) {
      if (chunk[i] == '\n') complete = true;
      // Digits gather across reads: "9" and then "9\n" still give ":99".
      if (!complete && std::isdigit(static_cast<unsigned char>(chunk[i]))) number += chunk[i];
    }
  }
  close(fds[0]);
  if (!complete || number.empty()) {
    StopVirtualDisplay(display);
    *reason = "Xvfb reported no display number within " + std::to_string(timeoutMs) + " ms; it printed:\n" +
              ReadWholeFile(display->logPath);
    return false;
  }
  display->name = ":" + number;
  return true;
}

void StopVirtualDisplay(VirtualDisplay* display) {
  StopChild(display->pid, 3000);
  // The name and log path keep their values; only the pid is reset.
  display->pid = -1;
}

}  // namespace e2e
