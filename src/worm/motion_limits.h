#pragma once
// The bounds of every worm's motion, shared by all worms and segments and never changed.

struct MotionLimits {
  double maxTurnRate;  // largest magnitude of the turn rate, radians per step
  double maxSpeed;     // top speed, pixels per step
  double minSpeed;     // least speed, pixels per step
};
