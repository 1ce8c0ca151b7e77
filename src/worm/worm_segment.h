#pragma once
// One run of a worm's trail made under one pair of controls. The segment holds the motion state
// at its first point; point k is the state after k steps from there, so no point is stored.

#include <cstdint>

#include "worm/motion_limits.h"

struct WormSegment {
  // Each argument goes into its field unchanged; countdown starts at 0.
  WormSegment(double x, double y, double speed, double speedChange, double heading, double turnRate,
              double turnChange, MotionLimits* limits, std::int32_t length, std::uint8_t colour);

  // One step of a copy being re-simulated: counts down, and refuses the step (changing nothing
  // but the countdown) when the countdown reaches 0. Otherwise applies Move and returns true.
  bool Step();

  // The motion update alone: the controls change the turn rate and the speed, both are clamped
  // to the limits (upper bound first), the heading turns by the clamped rate, and the point moves
  // by the clamped speed along the new heading. All in double precision, in that order.
  void Move();

  MotionLimits* limits;
  double x;                // arena x of the first point (of the point reached, in a copy)
  double y;                // arena y of the same point, growing downwards
  double speed;            // pixels per step
  double speedChange;      // added to speed on every step
  double heading;          // radians, growing clockwise on the screen; never wrapped
  double turnRate;         // added to heading on every step
  double turnChange;       // added to turnRate on every step
  std::int32_t length;     // trail points that the segment covers
  std::int32_t countdown;  // steps left while a copy is re-simulated
  std::uint8_t colour;     // the byte written for the segment's points
};
