/*
 * Turns SDL's game controller events into key events, going through GamepadKeys for the step from
 * buttons and stick to keys. Start must have succeeded before Take does anything; from then on
 * Take keeps the table of open pads in step with the pads added and removed, and passes button and
 * left stick events on under the pad's instance id. What GamepadKeys answers goes back to the
 * caller, who converts a key at a time with ToDemoEvent. Stop gives back the open pads and then
 * the subsystem.
 */
#include "platform/backends/sdl/sdl_gamepads.h"

#include <SDL.h>

#include "platform/win32/win32_types.h"

namespace platform {

namespace {

// The pad's button for SDL's, or false for a button that presses nothing.
bool PadButtonOf(std::uint8_t button, PadButton* pad) {
  // Leaves `*pad` unwritten when it returns false, so a caller must test the result before reading
  // it; the A button, for one, ends in the default.
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      *pad = PadButton::kDpadUp;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      *pad = PadButton::kDpadDown;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      *pad = PadButton::kDpadLeft;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      *pad = PadButton::kDpadRight;
      return true;
    case SDL_CONTROLLER_BUTTON_BACK:
      *pad = PadButton::kBack;
      return true;
    case SDL_CONTROLLER_BUTTON_START:
      *pad = PadButton::kStart;
      return true;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      *pad = PadButton::kLeftShoulder;
      return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      *pad = PadButton::kRightShoulder;
      return true;
    default:
      return false;
  }
}

}  // namespace

SdlGamepads::~SdlGamepads() { Stop(); }

bool SdlGamepads::Start() {
  if (started_) return true;
  // A failure leaves started_ false, so a later Start tries again; a success is not repeated,
  // which keeps SDL's count of subsystem starts matched by the one quit in Stop.
  started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  return started_;
}

void SdlGamepads::Stop() {
  if (!started_) return;
  started_ = false;
  // SDL_Quit closes every controller and stops every subsystem itself.
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) return;
  // The controllers are closed while their subsystem still runs, since quitting it may end the
  // handles' life.
  for (OpenPad& pad : open_) {
    if (pad.controller != nullptr) SDL_GameControllerClose(pad.controller);
    pad = OpenPad{};
  }
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

PadKeyEvents SdlGamepads::Take(const SDL_Event& event, std::uint64_t now) {
  if (!started_) return {};
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      // Added carries the device's index; everything after it, the pad's id.
      SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which);
      if (controller == nullptr) return {};
      const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
      // The whole table is searched for the id before a free place is taken: with place 0 free and
      // the pad open in place 1, a single pass would enter it twice.
      for (OpenPad& pad : open_) {
        if (pad.controller != nullptr && pad.id == id) {
          SDL_GameControllerClose(controller);  // open already: SDL counts the opens
          return {};
        }
      }
      for (OpenPad& pad : open_) {
        if (pad.controller != nullptr) continue;
        pad = OpenPad{controller, id};
        keys_.AddPad(id);
        return {};
      }
      SDL_GameControllerClose(controller);  // more pads than are followed
      return {};
    }
    case SDL_CONTROLLERDEVICEREMOVED:
      for (OpenPad& pad : open_) {
        // A pad that found no free place when it was added matches nothing here, and its removal
        // gives no keys.
        if (pad.controller == nullptr || pad.id != event.cdevice.which) continue;
        SDL_GameControllerClose(pad.controller);
        pad = OpenPad{};
        return keys_.RemovePad(event.cdevice.which, now);
      }
      return {};
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      PadButton button;
      if (!PadButtonOf(event.cbutton.button, &button)) return {};
      return keys_.Button(event.cbutton.which, button, event.type == SDL_CONTROLLERBUTTONDOWN, now);
    }
    case SDL_CONTROLLERAXISMOTION:
      if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
        return keys_.Axis(event.caxis.which, PadAxis::kLeftX, event.caxis.value, now);
      if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
        return keys_.Axis(event.caxis.which, PadAxis::kLeftY, event.caxis.value, now);
      return {};
    default:
      return {};
  }
}

Event SdlGamepads::ToDemoEvent(const PadKeyEvent& key) {
  // Stays 0 for a key value outside the cases below.
  WPARAM virtualKey = 0;
  switch (key.key) {
    case PadKey::kUp:
      virtualKey = VK_UP;
      break;
    case PadKey::kDown:
      virtualKey = VK_DOWN;
      break;
    case PadKey::kLeft:
      virtualKey = VK_LEFT;
      break;
    case PadKey::kRight:
      virtualKey = VK_RIGHT;
      break;
    case PadKey::kEscape:
      virtualKey = VK_ESCAPE;
      break;
    case PadKey::kPause:
      virtualKey = VK_GAMEPAD_MENU;
      break;
    case PadKey::kSeekBack:
      virtualKey = VK_GAMEPAD_LEFT_SHOULDER;
      break;
    case PadKey::kSeekForward:
      virtualKey = VK_GAMEPAD_RIGHT_SHOULDER;
      break;
  }
  Event event;
  event.kind = key.pressed ? EventKind::KeyDown : EventKind::KeyUp;
  event.virtualKey = static_cast<std::uint32_t>(virtualKey);
  event.repeat = key.repeat;
  return event;
}

}  // namespace platform
