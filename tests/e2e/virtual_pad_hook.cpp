// A virtual gamepad inside the demo, for the end-to-end tests alone: linked into a build of the
// demo of their own (quorvane3_virtual_pad; the demo that users run has no such way in), it reads
// commands from the descriptor that QUORVANE_E2E_PAD_FD names, one a line, on a thread of its own:
//
//   plug            plugs in a pad: SDL's virtual joystick, with a game controller's buttons and axes
//   button B 0|1    releases or presses its button B (an SDL_GameControllerButton)
//   axis A VALUE    moves its axis A (an SDL_GameControllerAxis) to VALUE
//   unplug          pulls it out
//
// and answers each on stdout with "pad: " and the line, or "pad: failed: " and SDL's error. The
// test sends "plug" once the window is up, when SDL's game controllers have been started. SDL's
// joystick calls take SDL's joystick lock, so they may come from this thread while the demo's loop
// gathers events.

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

// The device index of the joystick, or -1.
int DeviceIndex(SDL_Joystick* joystick) {
  const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
  for (int device = 0; device < SDL_NumJoysticks(); ++device)
    if (SDL_JoystickGetDeviceInstanceID(device) == id) return device;
  return -1;
}

// Carries out one command; false when SDL refused it.
bool Carry(const char* line, SDL_Joystick** pad) {
  int which = 0;
  int value = 0;
  if (std::strncmp(line, "plug", 4) == 0) {
    SDL_VirtualJoystickDesc description{};
    description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    description.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    description.naxes = SDL_CONTROLLER_AXIS_MAX;
    description.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    description.name = "the end-to-end tests' pad";
    const int device = SDL_JoystickAttachVirtualEx(&description);
    if (device < 0) return false;
    *pad = SDL_JoystickOpen(device);
    return *pad != nullptr;
  }
  if (std::strncmp(line, "unplug", 6) == 0) {
    if (*pad == nullptr) return false;
    const int device = DeviceIndex(*pad);
    SDL_JoystickClose(*pad);
    *pad = nullptr;
    return SDL_JoystickDetachVirtual(device) == 0;
  }
  if (std::sscanf(line, "button %d %d", &which, &value) == 2)
    return *pad != nullptr && SDL_JoystickSetVirtualButton(*pad, which, static_cast<Uint8>(value)) == 0;
  if (std::sscanf(line, "axis %d %d", &which, &value) == 2)
    return *pad != nullptr && SDL_JoystickSetVirtualAxis(*pad, which, static_cast<Sint16>(value)) == 0;
  SDL_SetError("an unknown command");
  return false;
}

void ReadCommands(int descriptor) {
  std::FILE* commands = fdopen(descriptor, "r");
  if (commands == nullptr) return;
  SDL_Joystick* pad = nullptr;
  char line[128];
  while (std::fgets(line, sizeof line, commands) != nullptr) {
    line[std::strcspn(line, "\n")] = '\0';
    if (Carry(line, &pad))
      std::printf("pad: %s\n", line);
    else
      std::printf("pad: failed: %s: %s\n", line, SDL_GetError());
    std::fflush(stdout);
  }
}

bool StartReading() {
  const char* descriptor = std::getenv("QUORVANE_E2E_PAD_FD");
  if (descriptor == nullptr) return false;
  std::thread(ReadCommands, std::atoi(descriptor)).detach();
  return true;
}

const bool g_reading = StartReading();

}  // namespace
