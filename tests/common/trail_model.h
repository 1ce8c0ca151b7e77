#pragma once
// An independent model of a worm's trail for the tests: the 100 points held outright, each new
// point computed from the one before it with a plain motion update, the oldest dropped each
// frame. The worm, which keeps only segments and recomputes every point, must agree with it bit
// for bit.

#include <deque>

#include "platform/crt/c_runtime_math.h"

struct TrailPoint {
  double x, y, speed, heading, turnRate;
  bool operator==(const TrailPoint&) const = default;
};

struct TrailModel {
  explicit TrailModel(int trailLength) {
    TrailPoint point{0.0, 0.0, 1.0, 1.0, 0.0};
    for (int k = 0; k < trailLength; ++k) {
      points.push_back(point);
      point = Moved(point);
    }
  }

  TrailPoint Moved(TrailPoint p) const {
    p.turnRate = p.turnRate + turnChange;
    p.speed = p.speed + speedChange;
    if (p.turnRate > 0.02) p.turnRate = 0.02;
    if (p.turnRate < -0.02) p.turnRate = -0.02;
    if (p.speed > 10.0) p.speed = 10.0;
    if (p.speed < 1.0) p.speed = 1.0;
    p.heading = p.heading + p.turnRate;
    p.x = p.x + p.speed * platform::Cosine(p.heading);
    p.y = p.y + p.speed * platform::Sine(p.heading);
    return p;
  }

  void Frame() {
    const TrailPoint next = Moved(points.back());
    points.pop_front();
    points.push_back(next);
    head = next;
  }

  // The newest point is taken over by a new run of points from the head state (all zero before
  // the first frame) under the new controls.
  void Steer(double newSpeedChange, double newTurnChange) {
    points.back() = head;
    speedChange = newSpeedChange;
    turnChange = newTurnChange;
  }

  std::deque<TrailPoint> points;
  TrailPoint head{0.0, 0.0, 0.0, 0.0, 0.0};
  double speedChange = 0.0;
  double turnChange = 0.0;
};
