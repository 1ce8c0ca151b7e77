#pragma once
// Gamepads as a keyboard: the d-pad and the left stick press and release the four directions, Back
// (Select) presses Escape, Start and the shoulder buttons press the keys that a player of runs
// takes for pausing and seeking. The directions and the seeks repeat while held at the keyboard's
// pace. Several pads act as one: a key is held while any pad holds it, and a pad that goes away
// releases what only it held. Pure: the caller hands in the pads' events and the time, and hands the
// keys on as the keyboard's.

#include <array>
#include <cstddef>
#include <cstdint>

namespace platform {

// What a pad presses. The player maps the last three to its own keys.
enum class PadKey : std::uint8_t {
  kUp,
  kDown,
  kLeft,
  kRight,
  kEscape,       // Back or Select
  kPause,        // Start
  kSeekBack,     // the left shoulder
  kSeekForward,  // the right shoulder
};
inline constexpr std::size_t kPadKeyCount = 8;

enum class PadButton : std::uint8_t {
  kDpadUp,
  kDpadDown,
  kDpadLeft,
  kDpadRight,
  kBack,
  kStart,
  kLeftShoulder,
  kRightShoulder,
};

enum class PadAxis : std::uint8_t { kLeftX, kLeftY };

struct PadKeyEvent {
  PadKey key = PadKey::kUp;
  bool pressed = false;  // false: released
  bool repeat = false;   // an auto-repeat of a key held down
  bool operator==(const PadKeyEvent&) const = default;
};

// What one call gives: each key changes at most once in a call, so the keys fit.
struct PadKeyEvents {
  std::array<PadKeyEvent, kPadKeyCount> events{};
  std::size_t count = 0;
};

class GamepadKeys {
 public:
  // How many pads are followed at once; more are ignored until one goes.
  static constexpr std::size_t kMaxPads = 16;
  // The stick presses a direction beyond a quarter of its travel and releases it only back inside
  // three sixteenths, so that a stick resting near the edge does not press and release by turns.
  static constexpr std::int32_t kPressTravel = 8192;
  static constexpr std::int32_t kReleaseTravel = 6144;
  // Times in microseconds: the first repeat after half a second, then 30 a second.
  static constexpr std::uint64_t kRepeatDelay = 500'000;
  static constexpr std::uint64_t kRepeatsPerSecond = 30;

  // A pad plugged in (or found at the start), by the id that its events carry. Events of pads that
  // were not added are ignored.
  void AddPad(std::int32_t pad);
  // A pad pulled out: releases every key that no other pad holds.
  PadKeyEvents RemovePad(std::int32_t pad, std::uint64_t now);
  PadKeyEvents Button(std::int32_t pad, PadButton button, bool down, std::uint64_t now);
  // The left stick's axis, from -32768 (left, up) to 32767 (right, down).
  PadKeyEvents Axis(std::int32_t pad, PadAxis axis, std::int32_t value, std::uint64_t now);
  // The repeats due by `now`: at most one for each held key, however long since the last call.
  PadKeyEvents Repeat(std::uint64_t now);

  // Whether any pad holds the key.
  bool Held(PadKey key) const;

 private:
  struct Pad {
    std::int32_t id = 0;
    bool present = false;
    std::uint8_t buttons = 0;  // one bit for each PadButton held
    std::int8_t stickX = 0;    // -1, 0 or 1: the direction that the stick holds on each axis
    std::int8_t stickY = 0;
  };
  struct HeldKey {
    bool held = false;
    std::uint64_t since = 0;    // when it was pressed
    std::uint64_t repeats = 0;  // how many repeats it has had
  };

  Pad* Find(std::int32_t pad);
  static std::uint8_t KeysOf(const Pad& pad);  // one bit for each PadKey that the pad holds
  // Presses and releases whatever the pads now hold differently from before.
  PadKeyEvents Update(std::uint64_t now);

  std::array<Pad, kMaxPads> pads_{};
  std::array<HeldKey, kPadKeyCount> keys_{};
};

}  // namespace platform
