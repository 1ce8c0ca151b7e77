// The process entry of the real demo: reads the command line, installs the SDL backend and hands
// over to WinMain, which the application defines. The application's build compiles this file into
// the demo itself.

#include <cstdio>
#include <new>
#include <string>

#include "platform/backends/backend.h"
#include "platform/backends/demo_options.h"
#include "platform/backends/sdl_backend.h"
#include "platform/win32/window_services.h"
#include "support/program_identity.h"
#include "support/standard_streams.h"

namespace {

// Prints the text on stdout; a failed write (a full disk, a closed pipe) is an error, exit 1.
int PrintAndExit(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  return support::FlushStandardOutput(QUORVANE_DEMO_NAME) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  support::ReserveStandardDescriptors();
  // Help, the version and a misuse are answered before anything else: no window, no file.
  const platform::DemoCommandLine command = platform::ParseDemoCommandLine(argc - 1, argv + 1);
  switch (command.request) {
    case platform::DemoRequest::Help:
      return PrintAndExit(platform::kDemoHelp);
    case platform::DemoRequest::Version:
      return PrintAndExit(support::VersionLine(QUORVANE_DEMO_NAME) + "\n");
    case platform::DemoRequest::Misuse:
      std::fprintf(stderr, QUORVANE_DEMO_NAME ": %s\n%s\n", command.error.c_str(), platform::kDemoUsage);
      return 2;
    case platform::DemoRequest::Run:
      break;
  }

  // WinMain takes the arguments as one command line, without the program's name.
  std::string commandLine;
  for (int index = 1; index < argc; ++index) {
    if (index > 1) commandLine += ' ';
    commandLine += argv[index];
  }
  platform::SdlBackend backend(command.settings);
  platform::InstallBackend(&backend);
  int result = 1;
  try {
    result = WinMain(GetModuleHandleA(nullptr), nullptr, commandLine.data(), SW_SHOWDEFAULT);
  } catch (const std::bad_alloc&) {
    // The places that can run on without the memory do; anywhere else the demo ends, saying why.
    std::fputs(QUORVANE_DEMO_NAME ": not enough memory\n", stderr);
  }
  platform::InstallBackend(nullptr);
  // After the set-up's own messages, the reason that no window could be opened.
  if (!backend.WindowFailure().empty())
    std::fprintf(stderr, QUORVANE_DEMO_NAME ": %s\n", backend.WindowFailure().c_str());
  return result;
}
