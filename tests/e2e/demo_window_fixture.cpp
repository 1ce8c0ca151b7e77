/*
 * Gives each end-to-end test a private X server and drives the demo on it as a child process.
 * SetUp makes the scratch directory; StartDemo then starts the server, the connection, openbox if
 * asked for, the demo, and the search for its window, in that order. Input goes in through xdotool
 * or signals, while screenshots and sizes are read over the connection x_. A demo_ of -1 means no
 * demo to wait for, so the waits that see it end reset it. A fatal assertion only returns from its
 * own function, hence the ASSERT_NO_FATAL_FAILURE around nested steps.
 */
#include "demo_window_fixture.h"

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "child_process.h"

namespace e2e {

namespace {

// Limits generous enough for the sanitizer build, where the demo starts a few times slower.
constexpr int kServerStartMs = 10000;
constexpr int kWindowSearchSeconds = 10;
constexpr int kCommandMs = 10000;

}  // namespace

void DemoWindowFixture::SetUp() {
  // mkdtemp writes the name over the X's in place, so this must be a writable array. scratch_ is
  // set only after success and otherwise stays empty, which TearDown tests.
  char pattern[] = "/tmp/quorvane-e2e-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr) << "cannot make a scratch directory";
  scratch_ = pattern;
}

void DemoWindowFixture::TearDown() {
  // gtest runs TearDown after a fatal failure too, so any of these may never have started. The X
  // clients end before their server.
  StopChild(demo_, 500);
  demo_ = -1;
  StopChild(windowManager_, 500);
  windowManager_ = -1;
  // The connection goes before the server: Xlib ends the process when its server goes away.
  Disconnect(x_);
  x_ = nullptr;
  StopVirtualDisplay(&display_);
  if (scratch_.empty()) return;
  const char* keep = std::getenv("QUORVANE_E2E_KEEP");
  // HasFailure counts EXPECT failures as well as fatal ones. Only the variable's first character
  // is looked at: "1" keeps the files, "yes" does not.
  if (HasFailure() || (keep != nullptr && keep[0] == '1')) {
    std::printf("Screenshots and logs kept in %s\n", scratch_.c_str());
  } else {
    // With an error_code, a directory that cannot be removed is left behind instead of throwing
    // out of TearDown.
    std::error_code ignored;
    std::filesystem::remove_all(scratch_, ignored);
  }
}

std::map<std::string, std::string> DemoWindowFixture::EnvironmentWithoutDisplay() const {
  std::map<std::string, std::string> environment = CurrentEnvironment();
  // Without these three, the demo can neither find the developer's own desktop session nor be
  // forced onto another SDL video driver.
  environment.erase("DISPLAY");
  environment.erase("WAYLAND_DISPLAY");
  environment.erase("SDL_VIDEODRIVER");
  // The user's own config and window state never reach a test: a test that wants them gives its own.
  environment["XDG_CONFIG_HOME"] = scratch_ + "/config";
  environment["XDG_STATE_HOME"] = scratch_ + "/state";
  return environment;
}

std::map<std::string, std::string> DemoWindowFixture::EnvironmentWithDisplay() const {
  std::map<std::string, std::string> environment = EnvironmentWithoutDisplay();
  environment["DISPLAY"] = display_.name;
  return environment;
}

void DemoWindowFixture::StartDemoProcess(const std::map<std::string, std::string>& environment,
                                         const std::vector<std::string>& arguments,
                                         const std::string& workingDirectory) {
  ChildSetup setup;
  // With launcher_ {"prlimit", "--as=400000000"} the command is prlimit, its option, the demo,
  // then the arguments. demo_ is the pid of the first program, so a launcher must exec the demo,
  // as prlimit does, for signals to reach it.
  setup.arguments = launcher_;
  setup.arguments.push_back(demoProgram_);
  setup.arguments.insert(setup.arguments.end(), arguments.begin(), arguments.end());
  setup.environment = environment;
  setup.workingDirectory = workingDirectory;
  setup.stderrPath = scratch_ + "/demo.err";
  setup.stdoutPath = scratch_ + "/demo.out";
  setup.inheritedFd = demoInheritedFd_;
  std::string reason;
  demo_ = StartChild(setup, &reason);
  ASSERT_GT(demo_, 0) << "cannot start " << demoProgram_ << ": " << reason;
}

void DemoWindowFixture::StartDisplay(int screenWidth, int screenHeight) {
  ASSERT_TRUE(ProgramExists("xdotool")) << "xdotool is not installed (scripts/setup.sh installs it)";
  std::string reason;
  ASSERT_TRUE(StartVirtualDisplay(screenWidth, screenHeight, scratch_, kServerStartMs, &display_, &reason))
      << reason;
  // Connected from the start, so that the server never sees its last client go and resets.
  x_ = ConnectToDisplay(display_.name);
  ASSERT_NE(x_, nullptr) << "cannot connect to Xvfb on " << display_.name;
  if (withWindowManager_) {
    ASSERT_NO_FATAL_FAILURE(StartWindowManager());
  }
}

void DemoWindowFixture::StartDemo(int screenWidth, int screenHeight,
                                  const std::vector<std::string>& arguments,
                                  const std::string& workingDirectory) {
  ASSERT_NO_FATAL_FAILURE(StartDisplay(screenWidth, screenHeight));
  std::map<std::string, std::string> environment = EnvironmentWithDisplay();
  // Applied last, so a test's value replaces an inherited one. The xdotool commands don't get
  // these variables.
  for (const auto& [name, value] : demoEnvironment_) environment[name] = value;
  ASSERT_NO_FATAL_FAILURE(StartDemoProcess(environment, arguments, workingDirectory));
  ASSERT_NO_FATAL_FAILURE(FindDemoWindow());
}

void DemoWindowFixture::FindDemoWindow() {
  std::string reason;
  std::string output;
  // Here timeout ends the search after 10 s; RunCommand's own limit, 15,000 ms, is longer so that
  // timeout acts first. The anchored pattern matches the whole title only.
  const int status =
      RunCommand({"timeout", std::to_string(kWindowSearchSeconds), "xdotool", "search", "--sync",
                  "--onlyvisible", "--name", "^Quorvane 3$"},
                 EnvironmentWithDisplay(), scratch_, (kWindowSearchSeconds + 5) * 1000, &output, &reason);
  ASSERT_EQ(status, 0) << "no visible window titled \"Quorvane 3\" appeared: " << reason
                       << "\nthe demo printed:\n"
                       << DemoErrors();
  // strtoul stops at the first line's end, so the first of several matches is taken. Output
  // without a number gives 0, which is no window.
  window_ = static_cast<XWindowId>(std::strtoul(output.c_str(), nullptr, 10));
  ASSERT_NE(window_, 0u) << "xdotool printed no window id: " << output;
  // Keys are later sent without naming a window, so they go to whichever has the focus.
  ASSERT_NO_FATAL_FAILURE(Xdotool({"windowfocus", "--sync", std::to_string(window_)}));
}

void DemoWindowFixture::StartWindowManager() {
  ASSERT_TRUE(ProgramExists("openbox")) << "openbox is not installed (scripts/setup.sh installs it)";
  ChildSetup setup;
  setup.arguments = {"openbox"};
  setup.environment = EnvironmentWithDisplay();
  setup.stdoutPath = scratch_ + "/openbox.out";
  setup.stderrPath = scratch_ + "/openbox.err";
  std::string reason;
  windowManager_ = StartChild(setup, &reason);
  ASSERT_GT(windowManager_, 0) << "cannot start openbox: " << reason;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kServerStartMs);
  // A started process does not manage the screen yet, so this polls over x_, which StartDisplay
  // must have connected.
  while (!WindowManagerRuns(x_)) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "openbox never took the screen:\n"
                                                          << ReadWholeFile(scratch_ + "/openbox.err");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

void DemoWindowFixture::Xdotool(const std::vector<std::string>& arguments) {
  // timeout takes whole seconds here: 10000 / 1000 = 10, with RunCommand's 12,000 ms behind it. A
  // kCommandMs under 1000 would give 0, which timeout reads as no limit.
  std::vector<std::string> command{"timeout", std::to_string(kCommandMs / 1000), "xdotool"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  std::string output;
  std::string reason;
  const int status =
      RunCommand(command, EnvironmentWithDisplay(), scratch_, kCommandMs + 2000, &output, &reason);
  ASSERT_EQ(status, 0) << "xdotool " << arguments[0] << " failed (" << DescribeStatus(status)
                       << "): " << reason;
}

void DemoWindowFixture::QuitWithEscape() {
  ASSERT_NO_FATAL_FAILURE(RequestEnd(EndRequest::Escape));
  ASSERT_NO_FATAL_FAILURE(ExpectClosed(kQuitLimitMs, "Escape"));
}

// Only sends the request; ExpectClosed does the waiting. The signal cases need a running demo,
// before a wait has reset demo_.
void DemoWindowFixture::RequestEnd(EndRequest request) {
  switch (request) {
    case EndRequest::Escape:
      ASSERT_NO_FATAL_FAILURE(Xdotool({"key", "Escape"}));
      break;
    case EndRequest::CloseButton:
      SendCloseRequest();
      break;
    case EndRequest::AltF4:
      ASSERT_NO_FATAL_FAILURE(Xdotool({"key", "alt+F4"}));
      break;
    case EndRequest::Terminate:
      ASSERT_EQ(kill(demo_, SIGTERM), 0);
      break;
    case EndRequest::Interrupt:
      ASSERT_EQ(kill(demo_, SIGINT), 0);
      break;
    case EndRequest::HangUp:
      ASSERT_EQ(kill(demo_, SIGHUP), 0);
      break;
  }
}

void DemoWindowFixture::ExpectClosed(int limitMs, const std::string& after) {
  int status = 0;
  double elapsedMs = 0.0;
  // Fatal, because without an end there is no status to check. The status check below is not, so
  // exit_ms is recorded even for a bad exit.
  ASSERT_TRUE(WaitForDemoExit(limitMs, &status, &elapsedMs))
      << "the demo was still running " << limitMs << " ms after " << after;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the demo ended with " << DescribeStatus(status) << "; it printed:\n"
      << DemoErrors();
  RecordProperty("exit_ms", static_cast<int>(elapsedMs));
}

void DemoWindowFixture::HoldKey(const std::string& key, int heldMs) {
  ASSERT_NO_FATAL_FAILURE(Xdotool({"keydown", key}));
  // The key is down a little longer than heldMs, since a second xdotool has to start before it is
  // released.
  std::this_thread::sleep_for(std::chrono::milliseconds(heldMs));
  ASSERT_NO_FATAL_FAILURE(Xdotool({"keyup", key}));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

void DemoWindowFixture::TakeShot(const std::string& label, Screenshot* shot) {
  std::string reason;
  ASSERT_TRUE(CaptureWindow(x_, window_, shot, &reason)) << reason;
  WritePpm(*shot, scratch_ + "/" + label + ".ppm");
}

// The e2e:: is needed: inside the class, the member's name hides the free function.
void DemoWindowFixture::SendCloseRequest() { e2e::SendCloseRequest(x_, window_); }

bool DemoWindowFixture::WaitForWindowSize(int width, int height) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(2000);
  while (std::chrono::steady_clock::now() < deadline) {
    int actualWidth = 0;
    int actualHeight = 0;
    // A failed read counts as not yet the right size, and both sides must match in the same
    // reading.
    if (ReadWindowSize(x_, window_, &actualWidth, &actualHeight) && actualWidth == width &&
        actualHeight == height)
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

bool DemoWindowFixture::WaitForDemoExit(int limitMs, int* status, double* elapsedMs) {
  const auto start = std::chrono::steady_clock::now();
  const bool ended = WaitForChild(demo_, limitMs, status);
  *elapsedMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  // On a timeout demo_ keeps its pid, so TearDown can still stop the demo.
  if (ended) demo_ = -1;
  return ended;
}

bool DemoWindowFixture::DemoRunning() {
  int status = 0;
  if (demo_ <= 0) return false;
  // A limit of 0 asks without waiting. If the demo has ended, its status is dropped here, so a
  // later ExpectClosed cannot check it.
  if (!WaitForChild(demo_, 0, &status)) return true;
  demo_ = -1;
  return false;
}

std::string DemoWindowFixture::DemoErrors() const { return ReadWholeFile(scratch_ + "/demo.err"); }

std::string DemoWindowFixture::DemoOutput() const { return ReadWholeFile(scratch_ + "/demo.out"); }

}  // namespace e2e
