// The process entry of the real demo: installs the SDL backend and hands over to WinMain, which
// the application defines. The application's build compiles this file into the demo itself.

#include <string>

#include "platform/backend.h"
#include "platform/sdl_backend.h"
#include "platform/window_services.h"

int main(int argc, char** argv) {
  // WinMain takes the arguments as one command line, without the program's name.
  std::string commandLine;
  for (int index = 1; index < argc; ++index) {
    if (index > 1) commandLine += ' ';
    commandLine += argv[index];
  }
  platform::SdlBackend backend;
  platform::InstallBackend(&backend);
  const int result = WinMain(GetModuleHandleA(nullptr), nullptr, commandLine.data(), SW_SHOWDEFAULT);
  platform::InstallBackend(nullptr);
  return result;
}
