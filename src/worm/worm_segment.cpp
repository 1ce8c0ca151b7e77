#include "worm/worm_segment.h"

#include "platform/crt/c_runtime_math.h"

WormSegment::WormSegment(double x, double y, double speed, double speedChange, double heading,
                         double turnRate, double turnChange, MotionLimits* limits, std::int32_t length,
                         std::uint8_t colour)
    : limits(limits),
      x(x),
      y(y),
      speed(speed),
      speedChange(speedChange),
      heading(heading),
      turnRate(turnRate),
      turnChange(turnChange),
      length(length),
      countdown(0),
      colour(colour) {}

bool WormSegment::Step() {
  --countdown;
  if (countdown == 0) return false;
  Move();
  return true;
}

void WormSegment::Move() {
  turnRate = turnRate + turnChange;
  speed = speed + speedChange;
  // Strict comparisons: a value equal to a bound stays as it is. The lower bounds are tested on
  // what the upper tests left.
  if (turnRate > limits->maxTurnRate) turnRate = limits->maxTurnRate;
  if (turnRate < -limits->maxTurnRate) turnRate = -limits->maxTurnRate;
  if (speed > limits->maxSpeed) speed = limits->maxSpeed;
  if (speed < limits->minSpeed) speed = limits->minSpeed;
  heading = heading + turnRate;
  // The run time's cosine and sine, which the stand-in computes the same way on every machine: the
  // same steering gives the same path bit for bit.
  double sine, cosine;
  platform::SineCosine(heading, &sine, &cosine);
  x = x + speed * cosine;
  y = y + speed * sine;
}
