/*
 * Matches a key press against an ordered table and runs, on the player, the function of the first
 * row that fits. The same table is handed out read-only through a span. Nothing is kept between
 * calls, so which row acts depends on the event and the rows alone.
 */
#include "programs/quorvane3/player_keys.h"

#include "platform/win32/win32_types.h"

namespace demo {
namespace {

using Shift = PlayerKeyRow::Shift;

// Rows for the same key need Shift conditions that exclude each other, as those of Right and Left
// do, because the first row that fits ends the search.
constexpr PlayerKeyRow kRows[] = {
    {VK_SPACE, VK_SPACE, Shift::kAny, false, [](player::Player& p, std::uint32_t) { p.TogglePause(); }},
    {VK_RIGHT, VK_RIGHT, Shift::kWithout, true, [](player::Player& p, std::uint32_t) { p.SeekBy(5); }},
    {VK_RIGHT, VK_RIGHT, Shift::kWith, true, [](player::Player& p, std::uint32_t) { p.SeekBy(30); }},
    {VK_LEFT, VK_LEFT, Shift::kWithout, true, [](player::Player& p, std::uint32_t) { p.SeekBy(-5); }},
    {VK_LEFT, VK_LEFT, Shift::kWith, true, [](player::Player& p, std::uint32_t) { p.SeekBy(-30); }},
    {VK_HOME, VK_HOME, Shift::kAny, false, [](player::Player& p, std::uint32_t) { p.First(); }},
    {VK_END, VK_END, Shift::kAny, false, [](player::Player& p, std::uint32_t) { p.Last(); }},
    {VK_OEM_PERIOD, VK_OEM_PERIOD, Shift::kAny, true,
     [](player::Player& p, std::uint32_t) { p.StepForward(); }},
    {VK_OEM_COMMA, VK_OEM_COMMA, Shift::kAny, true, [](player::Player& p, std::uint32_t) { p.StepBack(); }},
    {VK_UP, VK_UP, Shift::kAny, false, [](player::Player& p, std::uint32_t) { p.Faster(); }},
    {VK_DOWN, VK_DOWN, Shift::kAny, false, [](player::Player& p, std::uint32_t) { p.Slower(); }},
    {VK_BACK, VK_BACK, Shift::kAny, false, [](player::Player& p, std::uint32_t) { p.ToggleBackwards(); }},
    // A gamepad's Start pauses and resumes, and its shoulders seek 5 s back and forward (its d-pad and
    // stick are the arrows already).
    {VK_GAMEPAD_MENU, VK_GAMEPAD_MENU, Shift::kAny, false,
     [](player::Player& p, std::uint32_t) { p.TogglePause(); }},
    {VK_GAMEPAD_LEFT_SHOULDER, VK_GAMEPAD_LEFT_SHOULDER, Shift::kAny, true,
     [](player::Player& p, std::uint32_t) { p.SeekBy(-5); }},
    {VK_GAMEPAD_RIGHT_SHOULDER, VK_GAMEPAD_RIGHT_SHOULDER, Shift::kAny, true,
     [](player::Player& p, std::uint32_t) { p.SeekBy(5); }},
    {'0', '9', Shift::kAny, false,
     [](player::Player& p, std::uint32_t digit) { p.SeekToFraction(static_cast<double>(digit) / 10); }},
};

}  // namespace

std::span<const PlayerKeyRow> PlayerKeys() { return kRows; }

bool ApplyPlayerKey(const platform::Event& event, player::Player& player) {
  if (event.kind != platform::EventKind::KeyDown) return false;
  for (const PlayerKeyRow& row : kRows) {
    if (event.virtualKey < row.firstKey || event.virtualKey > row.lastKey) continue;
    // The wrong Shift state moves on to later rows instead of ending the search: Shift+Right
    // passes over the 5 s row and reaches the 30 s one.
    if ((row.shift == Shift::kWithout && event.shift) || (row.shift == Shift::kWith && !event.shift))
      continue;
    // A held key whose row does not repeat is still the player's, so it counts as handled without
    // acting; holding Space toggles the pause once.
    if (event.repeat && !row.repeats) return true;
    // For '7' the offset is 7, which its row turns into 0.7 of the run.
    row.act(player, event.virtualKey - row.firstKey);
    return true;
  }
  return false;
}

}  // namespace demo
