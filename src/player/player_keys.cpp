#include "player/player_keys.h"

#include <cstdint>

#include "platform/win32/win32_types.h"

namespace player {
namespace {

using Kind = Control::Kind;

// The keys firstKey to lastKey (virtual keys that follow one another), pressed with Shift or
// without as `shift` says, ask for the control of the kind `kind`: a seek by `seconds`, or the
// digits' seek to the key's tenth of the run (0 for the row's first key); an auto-repeat asks
// again only where `repeats`. Kept small: the page's module carries the table too.
struct KeyRow {
  enum class Shift : std::uint8_t { kAny, kWithout, kWith };
  std::uint8_t firstKey;
  std::uint8_t lastKey;
  Shift shift;
  bool repeats;
  Kind kind;
  std::int8_t seconds;
};

using Shift = KeyRow::Shift;

constexpr KeyRow kRows[] = {
    {VK_SPACE, VK_SPACE, Shift::kAny, false, Kind::kTogglePause, 0},
    {VK_RIGHT, VK_RIGHT, Shift::kWithout, true, Kind::kSeekBy, 5},
    {VK_RIGHT, VK_RIGHT, Shift::kWith, true, Kind::kSeekBy, 30},
    {VK_LEFT, VK_LEFT, Shift::kWithout, true, Kind::kSeekBy, -5},
    {VK_LEFT, VK_LEFT, Shift::kWith, true, Kind::kSeekBy, -30},
    {VK_HOME, VK_HOME, Shift::kAny, false, Kind::kFirst, 0},
    {VK_END, VK_END, Shift::kAny, false, Kind::kLast, 0},
    {VK_OEM_PERIOD, VK_OEM_PERIOD, Shift::kAny, true, Kind::kStepForward, 0},
    {VK_OEM_COMMA, VK_OEM_COMMA, Shift::kAny, true, Kind::kStepBack, 0},
    {VK_UP, VK_UP, Shift::kAny, false, Kind::kFaster, 0},
    {VK_DOWN, VK_DOWN, Shift::kAny, false, Kind::kSlower, 0},
    {VK_BACK, VK_BACK, Shift::kAny, false, Kind::kToggleBackwards, 0},
    // A gamepad's Start pauses and resumes, and its shoulders seek 5 s back and forward (its d-pad
    // and stick are the arrows already).
    {VK_GAMEPAD_MENU, VK_GAMEPAD_MENU, Shift::kAny, false, Kind::kTogglePause, 0},
    {VK_GAMEPAD_LEFT_SHOULDER, VK_GAMEPAD_LEFT_SHOULDER, Shift::kAny, true, Kind::kSeekBy, -5},
    {VK_GAMEPAD_RIGHT_SHOULDER, VK_GAMEPAD_RIGHT_SHOULDER, Shift::kAny, true, Kind::kSeekBy, 5},
    {'0', '9', Shift::kAny, false, Kind::kSeekToFraction, 0},
    {VK_NUMPAD0, VK_NUMPAD0 + 9, Shift::kAny, false, Kind::kSeekToFraction, 0},
};

}  // namespace

KeyPress ReadKey(const platform::Event& event) {
  if (event.kind != platform::EventKind::KeyDown) return {};
  for (const KeyRow& row : kRows) {
    if (event.virtualKey < row.firstKey || event.virtualKey > row.lastKey) continue;
    if ((row.shift == Shift::kWithout && event.shift) || (row.shift == Shift::kWith && !event.shift))
      continue;
    const std::uint32_t offset = event.virtualKey - row.firstKey;
    const double value = row.kind == Kind::kSeekToFraction ? offset / 10.0 : row.seconds;
    return KeyPress{.taken = true, .acts = !event.repeat || row.repeats, .control = {row.kind, value}};
  }
  return {};
}

bool ApplyKey(const platform::Event& event, Player& player) {
  const KeyPress press = ReadKey(event);
  if (press.acts) Apply(press.control, player);
  return press.taken;
}

}  // namespace player
