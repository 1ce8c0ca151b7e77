#pragma once
// The two steering controls set by the arrow keys. Every change of a control steers g_worm with
// both of them; the motion then applies them on every step within the limits.

#include "platform/win32/win32_types.h"

extern double g_speedChange;  // speed change per step for new segments: Up and Down
extern double g_turnChange;   // turn-rate change per step for new segments: Right and Left

// A key press (auto-repeat included) of VK_LEFT, VK_UP, VK_RIGHT or VK_DOWN: moves its control
// one step unless the control is already past its bound, then steers. Other keys, and every key
// while there is no worm, change nothing.
void SteeringKeyDown(WPARAM key);

// A key release of VK_LEFT, VK_UP, VK_RIGHT or VK_DOWN: sets the control of its pair back to 0
// and steers, unless it is 0 already. Other keys, and every key while there is no worm, change
// nothing.
void SteeringKeyUp(WPARAM key);
