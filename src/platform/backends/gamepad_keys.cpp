/*
 * Folds the input of several pads into one set of held keys and reports only the changes. Button,
 * Axis and RemovePad alter one pad's stored state, then Update merges the pads that are present
 * and compares the result with the key table. Repeat works from that table alone, using the press
 * time and repeat count that Update resets. Both take the caller's time, so the values must come
 * from one clock in microseconds.
 */
#include "platform/backends/gamepad_keys.h"

namespace platform {

namespace {

// The eight enumerators just fill the byte: a ninth would shift out of it and give 0.
constexpr std::uint8_t Bit(PadKey key) { return static_cast<std::uint8_t>(1u << static_cast<unsigned>(key)); }
constexpr std::uint8_t Bit(PadButton button) {
  return static_cast<std::uint8_t>(1u << static_cast<unsigned>(button));
}

// The keys that repeat while held, as the keyboard's do; Escape and the pause act once.
constexpr bool Repeats(PadKey key) { return key != PadKey::kEscape && key != PadKey::kPause; }

// The direction that the stick holds on one axis after moving to `value`, from the one it held.
std::int8_t StickDirection(std::int8_t held, std::int32_t value) {
  // Travel counts towards the held side: with -1 held, -7000 gives 7000 and stays held, while 9000
  // gives -9000 and switches straight to 1.
  const std::int32_t travel = held < 0 ? -value : value;
  if (held != 0 && travel >= GamepadKeys::kReleaseTravel) return held;
  if (value >= GamepadKeys::kPressTravel) return 1;
  if (value <= -GamepadKeys::kPressTravel) return -1;
  return 0;
}

// When the key's repeat number `count` (from 0) is due.
std::uint64_t RepeatTime(std::uint64_t since, std::uint64_t count) {
  // Multiplying before dividing keeps rounding from adding up: counts 0, 1, 2 and 3 fall 500000,
  // 533333, 566666 and 600000 after the press.
  return since + GamepadKeys::kRepeatDelay + count * 1'000'000 / GamepadKeys::kRepeatsPerSecond;
}

void Add(PadKeyEvents* events, PadKey key, bool pressed, bool repeat) {
  // Has no bounds check: callers must add at most one event for each key to a fresh list.
  events->events[events->count++] = PadKeyEvent{key, pressed, repeat};
}

}  // namespace

GamepadKeys::Pad* GamepadKeys::Find(std::int32_t pad) {
  for (Pad& each : pads_)
    if (each.present && each.id == pad) return &each;
  return nullptr;
}

void GamepadKeys::AddPad(std::int32_t pad) {
  // A pad announced twice keeps what it holds.
  if (Find(pad) != nullptr) return;
  for (Pad& each : pads_) {
    if (each.present) continue;
    each = Pad{pad, true, 0, 0, 0};
    return;
  }
}

PadKeyEvents GamepadKeys::RemovePad(std::int32_t pad, std::uint64_t now) {
  Pad* found = Find(pad);
  if (found == nullptr) return {};
  *found = Pad{};
  // The slot is cleared first, so the merge finds the pad's keys gone unless another pad holds
  // them.
  return Update(now);
}

PadKeyEvents GamepadKeys::Button(std::int32_t pad, PadButton button, bool down, std::uint64_t now) {
  Pad* found = Find(pad);
  if (found == nullptr) return {};
  found->buttons =
      static_cast<std::uint8_t>(down ? found->buttons | Bit(button) : found->buttons & ~Bit(button));
  return Update(now);
}

PadKeyEvents GamepadKeys::Axis(std::int32_t pad, PadAxis axis, std::int32_t value, std::uint64_t now) {
  Pad* found = Find(pad);
  if (found == nullptr) return {};
  std::int8_t& held = axis == PadAxis::kLeftX ? found->stickX : found->stickY;
  held = StickDirection(held, value);
  return Update(now);
}

std::uint8_t GamepadKeys::KeysOf(const Pad& pad) {
  if (!pad.present) return 0;
  const auto buttonKey = [&pad](PadButton button, PadKey key) {
    return (pad.buttons & Bit(button)) != 0 ? Bit(key) : std::uint8_t{0};
  };
  std::uint8_t keys =
      buttonKey(PadButton::kDpadUp, PadKey::kUp) | buttonKey(PadButton::kDpadDown, PadKey::kDown) |
      buttonKey(PadButton::kDpadLeft, PadKey::kLeft) | buttonKey(PadButton::kDpadRight, PadKey::kRight) |
      buttonKey(PadButton::kBack, PadKey::kEscape) | buttonKey(PadButton::kStart, PadKey::kPause) |
      buttonKey(PadButton::kLeftShoulder, PadKey::kSeekBack) |
      buttonKey(PadButton::kRightShoulder, PadKey::kSeekForward);
  // Stick and d-pad add up, so opposite directions can be held together.
  if (pad.stickX < 0) keys |= Bit(PadKey::kLeft);
  if (pad.stickX > 0) keys |= Bit(PadKey::kRight);
  if (pad.stickY < 0) keys |= Bit(PadKey::kUp);
  if (pad.stickY > 0) keys |= Bit(PadKey::kDown);
  return keys;
}

PadKeyEvents GamepadKeys::Update(std::uint64_t now) {
  std::uint8_t held = 0;
  for (const Pad& pad : pads_) held |= KeysOf(pad);
  PadKeyEvents events;
  for (std::size_t index = 0; index < kPadKeyCount; ++index) {
    const auto key = static_cast<PadKey>(index);
    const bool holds = (held & Bit(key)) != 0;
    HeldKey& state = keys_[index];
    // A second pad pressing a held key changes nothing here, so the repeat timing runs on
    // undisturbed.
    if (holds == state.held) continue;
    state = HeldKey{holds, now, 0};
    Add(&events, key, holds, false);
  }
  return events;
}

PadKeyEvents GamepadKeys::Repeat(std::uint64_t now) {
  PadKeyEvents events;
  for (std::size_t index = 0; index < kPadKeyCount; ++index) {
    const auto key = static_cast<PadKey>(index);
    HeldKey& state = keys_[index];
    // Passing this test also means that the subtraction below cannot wrap.
    if (!state.held || !Repeats(key) || now < RepeatTime(state.since, state.repeats)) continue;
    Add(&events, key, true, true);
    // Repeats missed while the caller was away are not made up for: the next one is the first due
    // after `now`, the number of repeat times up to `now` being ceil(30 (elapsed + 1) / 10^6).
    const std::uint64_t elapsed = now - state.since - kRepeatDelay;
    // With 100000 elapsed this gives 4, so the next repeat is due at 133333. Taking whole seconds
    // apart keeps the product small.
    state.repeats = elapsed / 1'000'000 * kRepeatsPerSecond +
                    ((elapsed % 1'000'000 + 1) * kRepeatsPerSecond + 999'999) / 1'000'000;
  }
  return events;
}

bool GamepadKeys::Held(PadKey key) const { return keys_[static_cast<std::size_t>(key)].held; }

}  // namespace platform
