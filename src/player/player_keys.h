#pragma once
// The player's keys, as a table: which key (with Shift or without) asks for which control, the
// same in the window and in the page, which turns the browser's keys into the window's virtual
// keys first. Escape, which ends the playback in the window, and the window's own keys (F11, F12)
// are not here.

#include "platform/seam/backend.h"
#include "player/control.h"
#include "player/player.h"

namespace player {

// What a key event is to the player.
struct KeyPress {
  bool taken = false;  // one of the player's keys, which the page keeps from the browser
  bool acts = false;   // it asks for `control`: an auto-repeat of a key that acts once does not
  Control control{};
};

// Space pauses and resumes; Right and Left seek 5 s (with Shift 30 s); Home and End go to the first
// and last pass; "." and "," step one pass and pause; Up and Down double and halve the speed;
// Backspace plays backwards and forwards again; the digits 0 to 9, of the keyboard's row or of its
// keypad, go to 0% to 90% of the run; a gamepad's Start pauses and resumes, and its left and right
// shoulders seek 5 s back and forward. The seeks and the steps act again at each auto-repeat, the
// others once. A release, and every other key, is none of the player's.
KeyPress ReadKey(const platform::Event& event);

// Carries out the key press on the player; false when it is none of the player's keys.
bool ApplyKey(const platform::Event& event, Player& player);

}  // namespace player
