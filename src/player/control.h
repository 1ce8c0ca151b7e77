#pragma once
// One of the player's controls with its value, as a key, a button or a seek bar asks for it: a
// value that a program can keep until it carries it out, and can look at first (where a seek
// goes) to decide when.

#include <cstdint>

#include "player/player.h"

namespace player {

struct Control {
  // The page numbers its controls in this order (page_player.js).
  enum class Kind : std::uint8_t {
    kTogglePause,
    kSeekBy,  // seconds, back when negative
    kFirst,
    kLast,
    kStepForward,
    kStepBack,
    kFaster,
    kSlower,
    kToggleBackwards,
    kSeekToFraction,  // 0 to 1
    kSeekToSeconds,
    kSetPaused,  // 0 or 1
  };
  static constexpr int kKinds = static_cast<int>(Kind::kSetPaused) + 1;

  Kind kind = Kind::kTogglePause;
  double value = 0;
};

// Carries out the control on the player.
void Apply(const Control& control, Player& player);

}  // namespace player
