#pragma once
// The worms that each frame advances and draws.

#include "display/dx_window.h"
#include "support/owning_list.h"
#include "worm/motion_limits.h"
#include "worm/worm.h"

struct WormSet {
  // An empty set; new worms are given this window and these limits.
  WormSet(DXWindow* window, MotionLimits* limits);

  // Advances and draws every worm, from the head of the list to its tail.
  void AdvanceAndDraw();

  OwningList<Worm> worms;
  DXWindow* window;
  MotionLimits* limits;
};
