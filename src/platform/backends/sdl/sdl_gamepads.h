#pragma once
// The gamepads of the real window: SDL's game controllers (with SDL's database of mappings, and
// SDL_GAMECONTROLLERCONFIG for one's own), opened as they are plugged in and closed as they are
// pulled out, their d-pads, sticks and buttons turned into key presses and releases by
// GamepadKeys. The window's event pump hands SDL's controller events to Take and asks Repeat for
// the repeats of held keys; ToDemoEvent turns the pads' keys into the stand-in's key events.

#include <array>
#include <cstdint>

#include "platform/backends/gamepad_keys.h"
#include "platform/seam/backend.h"

struct _SDL_GameController;
union SDL_Event;

namespace platform {

class SdlGamepads {
 public:
  SdlGamepads() = default;
  ~SdlGamepads();
  SdlGamepads(const SdlGamepads&) = delete;
  SdlGamepads& operator=(const SdlGamepads&) = delete;

  // Starts SDL's game controller subsystem, which reports the pads already plugged in as added.
  // False when it cannot be started: there are then no pads, and nothing else changes.
  bool Start();
  // Closes the pads and stops the subsystem; done by the destructor too, unless SDL has been quit
  // as a whole, which closed them already.
  void Stop();

  // The keys that one of SDL's events gives: a pad added or removed, a button, the left stick.
  // `now` is in microseconds. Other events give none.
  PadKeyEvents Take(const SDL_Event& event, std::uint64_t now);
  PadKeyEvents Repeat(std::uint64_t now) { return keys_.Repeat(now); }

  // The stand-in's key event for the pad's key: the arrows and Escape, which the demo takes, and
  // for Start and the shoulder buttons, which only a player of runs takes, the gamepad's own
  // virtual keys: VK_GAMEPAD_MENU, VK_GAMEPAD_LEFT_SHOULDER and VK_GAMEPAD_RIGHT_SHOULDER.
  static Event ToDemoEvent(const PadKeyEvent& key);

 private:
  struct OpenPad {
    _SDL_GameController* controller = nullptr;
    std::int32_t id = -1;  // SDL's instance id of the joystick
  };

  std::array<OpenPad, GamepadKeys::kMaxPads> open_{};
  GamepadKeys keys_;
  bool started_ = false;
};

}  // namespace platform
