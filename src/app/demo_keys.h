#pragma once
// The keys that the demo takes: the arrow keys steer the worm and Escape quits. The window
// procedure acts on these and on no other key; the web page keeps them from the browser, which
// leaves every other key its own meaning there.

#include "platform/win32/win32_types.h"

constexpr WPARAM kQuitKey = VK_ESCAPE;

constexpr bool IsSteeringKey(WPARAM key) {
  return key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN;
}

constexpr bool IsDemoKey(WPARAM key) { return key == kQuitKey || IsSteeringKey(key); }
