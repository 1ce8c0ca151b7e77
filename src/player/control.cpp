/*
 * Turns a stored control into the one matching call on the player, passing its value on only for
 * the kinds that use it.
 */
#include "player/control.h"

namespace player {

void Apply(const Control& control, Player& player) {
  switch (control.kind) {
    case Control::Kind::kTogglePause:
      player.TogglePause();
      break;
    case Control::Kind::kSeekBy:
      player.SeekBy(control.value);
      break;
    case Control::Kind::kFirst:
      player.First();
      break;
    case Control::Kind::kLast:
      player.Last();
      break;
    case Control::Kind::kStepForward:
      player.StepForward();
      break;
    case Control::Kind::kStepBack:
      player.StepBack();
      break;
    case Control::Kind::kFaster:
      player.Faster();
      break;
    case Control::Kind::kSlower:
      player.Slower();
      break;
    case Control::Kind::kToggleBackwards:
      player.ToggleBackwards();
      break;
    case Control::Kind::kSeekToFraction:
      // No range check is needed here, as the player limits the fraction to 0 to 1.
      player.SeekToFraction(control.value);
      break;
    case Control::Kind::kSeekToSeconds:
      player.SeekToSeconds(control.value);
      break;
    case Control::Kind::kSetPaused:
      // Any value but 0 pauses, and asking twice changes nothing, unlike kTogglePause.
      player.SetPaused(control.value != 0);
      break;
  }
}

}  // namespace player
