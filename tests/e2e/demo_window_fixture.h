#pragma once
// The fixture of the end-to-end tests: an X server of the test's own, the real demo in it, its
// window found and focused, and the means to type into it and to take screenshots of it. Every
// step has a deadline; TearDown ends whatever is still running.

#include <gtest/gtest.h>
#include <sys/types.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "screenshot.h"
#include "virtual_display.h"
#include "x_client.h"

namespace e2e {

// The client area of the demo's window when it opens.
inline constexpr int kDefaultWidth = 800;
inline constexpr int kDefaultHeight = 600;

// How long the demo may take to end once asked to quit, or to give up without a display.
inline constexpr int kQuitLimitMs = QUORVANE_E2E_QUIT_LIMIT_MS;

// The ways the demo is asked to end: its keys, the window manager's close request, a signal.
enum class EndRequest { Escape, CloseButton, AltF4, Terminate, Interrupt, HangUp };

// A request with its name, for parameterised tests.
struct EndCase {
  const char* name;
  EndRequest by;
};

// Test names and messages show the case by its name.
inline void PrintTo(const EndCase& value, std::ostream* out) { *out << value.name; }

class DemoWindowFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts Xvfb with a screen of the given size, the demo on it (with the arguments, in the
  // working directory), and waits until its window is visible and has the keyboard focus. Use
  // with ASSERT_NO_FATAL_FAILURE.
  void StartDemo(int screenWidth = 1024, int screenHeight = 768,
                 const std::vector<std::string>& arguments = {},
                 const std::string& workingDirectory = QUORVANE_E2E_BUILD_DIR);

  // Starts Xvfb with a screen of the given size, connected to, with openbox when the test asks
  // for a window manager; StartDemo does, before it starts the demo. Use with
  // ASSERT_NO_FATAL_FAILURE.
  void StartDisplay(int screenWidth, int screenHeight);

  // Waits until the demo's window is visible on the test's display and gives it the keyboard
  // focus. Use with ASSERT_NO_FATAL_FAILURE.
  void FindDemoWindow();

  // Starts openbox on the test's display and waits until it manages the screen. Use with
  // ASSERT_NO_FATAL_FAILURE.
  void StartWindowManager();

  // Runs xdotool on the test's display; fails the test unless it succeeds in time.
  void Xdotool(const std::vector<std::string>& arguments);

  // Holds the key (an xdotool key name) down for the time given, releases it, and lets the demo
  // draw a few frames after the release. Use with ASSERT_NO_FATAL_FAILURE.
  void HoldKey(const std::string& key, int heldMs);

  // A screenshot of the demo's client area; also written as <label>.ppm to the scratch directory,
  // which is kept when the test fails. Use with ASSERT_NO_FATAL_FAILURE.
  void TakeShot(const std::string& label, Screenshot* shot);

  // What a window manager sends when the window's close button is clicked.
  void SendCloseRequest();

  // Waits up to two seconds for the server to report the window at this size.
  bool WaitForWindowSize(int width, int height);

  // Starts the demo with the given environment and arguments, in the working directory (the
  // build directory, which holds its bitmaps, unless another is given), its stdout and stderr into
  // the scratch directory. Use with ASSERT_NO_FATAL_FAILURE.
  void StartDemoProcess(const std::map<std::string, std::string>& environment,
                        const std::vector<std::string>& arguments = {},
                        const std::string& workingDirectory = QUORVANE_E2E_BUILD_DIR);

  // Waits up to limitMs for the demo to end. Returns whether it did, with its wait status and
  // the time it took.
  bool WaitForDemoExit(int limitMs, int* status, double* elapsedMs);
  bool DemoRunning();

  // The environment to run the demo in: this process's, without any display.
  std::map<std::string, std::string> EnvironmentWithoutDisplay() const;
  std::map<std::string, std::string> EnvironmentWithDisplay() const;
  std::string DemoErrors() const;

  // Presses Escape and expects the demo to end in time with status 0. Use with
  // ASSERT_NO_FATAL_FAILURE.
  void QuitWithEscape();
  // Asks the running demo to end as the request does. Use with ASSERT_NO_FATAL_FAILURE.
  void RequestEnd(EndRequest request);
  // Waits up to limitMs for the demo to end (the wait fails the test if it never does) and expects
  // status 0, that of a demo that was closed; records how long it took as exit_ms. `after` names
  // the request in the message. Use with ASSERT_NO_FATAL_FAILURE.
  void ExpectClosed(int limitMs, const std::string& after);
  std::string DemoOutput() const;

  std::string scratch_;
  // What starts the demo, before its path and arguments: nothing, or a program that starts it in
  // turn, such as {"prlimit", "--as=400000000"}.
  std::vector<std::string> launcher_;
  // Set before StartDemo: the screen gets a window manager (Debian's openbox) before the demo
  // starts, for what only a window manager does, such as fullscreen.
  bool withWindowManager_ = false;
  // Set before StartDemo: variables that the demo's environment has besides the display's.
  std::map<std::string, std::string> demoEnvironment_;
  // Set before StartDemo: the demo's build that is started (the tests' own build with a virtual
  // gamepad, QUORVANE_E2E_PAD_DEMO), and one descriptor that it keeps open, or -1.
  std::string demoProgram_ = QUORVANE_E2E_DEMO;
  int demoInheritedFd_ = -1;
  pid_t windowManager_ = -1;
  VirtualDisplay display_;
  XConnection x_ = nullptr;
  XWindowId window_ = 0;
  pid_t demo_ = -1;
};

}  // namespace e2e
