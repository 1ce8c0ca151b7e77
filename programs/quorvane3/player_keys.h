#pragma once
// The keys of the player window, as a table: which key (with Shift or without) does what to the
// player. Escape, which ends the playback, and the window's own keys (F11, F12) are not here.

#include <cstdint>
#include <span>

#include "platform/seam/backend.h"
#include "player/player.h"

namespace demo {

// The keys firstKey to lastKey (virtual keys that follow one another), pressed with Shift or
// without as `shift` says, do `act`, which takes the key's place in the row (0 for its first key).
// An auto-repeat acts again only where `repeats`.
struct PlayerKeyRow {
  enum class Shift : std::uint8_t { kAny, kWithout, kWith };
  std::uint32_t firstKey;
  std::uint32_t lastKey;
  Shift shift;
  bool repeats;
  void (*act)(player::Player& player, std::uint32_t offset);
};

// Space pauses and resumes; Right and Left seek 5 s (with Shift 30 s); Home and End go to the first
// and last pass; "." and "," step one pass and pause; Up and Down double and halve the speed;
// Backspace plays backwards and forwards again; the digits 0 to 9 go to 0% to 90% of the run; a
// gamepad's Start pauses and resumes, and its left and right shoulders seek 5 s back and forward.
std::span<const PlayerKeyRow> PlayerKeys();

// Carries out the key press on the player; false when it is none of the player's keys.
bool ApplyPlayerKey(const platform::Event& event, player::Player& player);

}  // namespace demo
