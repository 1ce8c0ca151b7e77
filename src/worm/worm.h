#pragma once
// A worm: a trail of a fixed number of points that moves one step every frame. The trail is a
// list of segments, oldest first, whose lengths add up to the trail length; every point is
// computed again from the segments' first points whenever the worm is drawn.

#include <cstdint>

#include "display/dx_window.h"
#include "support/owning_list.h"
#include "worm/motion_limits.h"
#include "worm/worm_segment.h"

struct Worm {
  // Builds the first segment: at (0, 0), speed minSpeed, heading 1 radian, no turn and no
  // controls, covering the whole trail, colour 255. The head state is zero until the first frame.
  // The trail length is at least 1.
  Worm(DXWindow* window, MotionLimits* limits, std::int32_t trailLength);

  // Moves the trail one step (the oldest segment gives up its first point, the newest gains
  // one), draws every point into the window's back buffer under one lock, and keeps the state of
  // the last point as the head state. The motion happens even when nothing can be drawn.
  void AdvanceAndDraw();

  // Starts a new segment with these controls at the head: the newest segment gives its last
  // point to it, so the trail keeps its length.
  void Steer(double speedChange, double turnChange);

  OwningList<WormSegment> segments;  // oldest at head, newest at tail
  std::int32_t trailLength;
  double speed;  // head state: at the trail's newest point
  double heading;
  double turnRate;
  DXWindow* window;
  MotionLimits* limits;
  double x;
  double y;
};

// The worm that the arrow keys steer and the camera follows; null until the scene is built.
extern Worm* g_worm;
