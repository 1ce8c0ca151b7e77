/*
 * Checks how a WormSegment moves: one Move against a table of clamps, forty Moves in a row, the
 * countdown by which Step accepts or refuses, and a full re-simulation driven by Step. Expected
 * values are recomputed with the same order of additions and the same platform::Cosine and
 * platform::Sine, because nearly all doubles are compared for exact equality. A segment keeps a
 * pointer to its limits, so in each test the limits must outlive the segment.
 */
#include "worm/worm_segment.h"

#include <gtest/gtest.h>

#include <numbers>
#include <vector>

#include "platform/crt/c_runtime_math.h"

namespace {

// In order: the bound on the turn rate in both directions, the top speed, the least speed.
MotionLimits limits{0.02, 10.0, 1.0};

struct State {
  double x, y, speed, heading, turnRate;
};

State StateOf(const WormSegment& s) { return {s.x, s.y, s.speed, s.heading, s.turnRate}; }

// Covers only position, speed, heading and turn rate; controls, length and countdown need checks
// of their own.
void ExpectState(const WormSegment& s, const State& e) {
  EXPECT_EQ(s.x, e.x);
  EXPECT_EQ(s.y, e.y);
  EXPECT_EQ(s.speed, e.speed);
  EXPECT_EQ(s.heading, e.heading);
  EXPECT_EQ(s.turnRate, e.turnRate);
}

TEST(WormSegmentTest, ConstructionKeepsEveryArgument) {
  WormSegment s(1.5, -2.5, 3.0, 0.25, 4.0, 0.01, -0.002, &limits, 7, 200);
  EXPECT_EQ(s.limits, &limits);
  ExpectState(s, {1.5, -2.5, 3.0, 4.0, 0.01});
  EXPECT_EQ(s.speedChange, 0.25);
  EXPECT_EQ(s.turnChange, -0.002);
  EXPECT_EQ(s.length, 7);
  EXPECT_EQ(s.countdown, 0);
  EXPECT_EQ(s.colour, 200);
}

// One motion update: controls first, then the clamps (upper bound before lower, strict), then
// the heading by the clamped rate, then the position by the clamped speed along the new heading.
TEST(WormSegmentTest, MoveAppliesControlsClampsAndThenMoves) {
  struct Case {
    const char* what;
    MotionLimits limits;
    double speed, speedChange, turnRate, turnChange;
    double expectedSpeed, expectedTurnRate;
  };
  // Two rows traced: speed 9 plus 5 is 14 and is cut to 10; turn rate 0.019 plus 0.005 is 0.024
  // and is cut to 0.02. In the crossed rows, speed 5 drops to the top speed 1 and then rises to
  // the least speed 2, while turn rate 0 drops to -0.01 and then rises to the negated bound 0.01.
  const Case cases[] = {
      {"first segment", {0.02, 10.0, 1.0}, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0},
      {"speed 0 rises to the least speed", {0.02, 10.0, 1.0}, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0},
      {"top speed holds", {0.02, 10.0, 1.0}, 10.0, 0.012, 0.0, 0.0, 10.0, 0.0},
      {"least speed holds", {0.02, 10.0, 1.0}, 1.0, -0.012, 0.0, 0.0, 1.0, 0.0},
      {"over the top speed", {0.02, 10.0, 1.0}, 9.0, 5.0, 0.0, 0.0, 10.0, 0.0},
      {"turn rate over the bound", {0.02, 10.0, 1.0}, 2.0, 0.0, 0.019, 0.005, 2.0, 0.02},
      {"turn rate under the bound", {0.02, 10.0, 1.0}, 2.0, 0.0, -0.019, -0.005, 2.0, -0.02},
      {"turn rate at the bound", {0.02, 10.0, 1.0}, 2.0, 0.0, 0.02, 0.0, 2.0, 0.02},
      {"speed change inside", {0.02, 10.0, 1.0}, 2.0, 0.5, 0.001, 0.0028, 2.5, 0.001 + 0.0028},
      // Limits crossed on purpose: the result shows which bound was tested last.
      {"lower speed bound tested last", {0.02, 1.0, 2.0}, 5.0, 0.0, 0.0, 0.0, 2.0, 0.0},
      {"negated turn bound tested last", {-0.01, 10.0, 1.0}, 2.0, 0.0, 0.0, 0.0, 2.0, 0.01},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MotionLimits caseLimits = c.limits;
    WormSegment s(100.0, 50.0, c.speed, c.speedChange, 1.0, c.turnRate, c.turnChange, &caseLimits, 5, 255);
    s.Move();
    // Each row starts at heading 1.0, so one step ends at 1.0 plus the clamped rate.
    const double heading = 1.0 + c.expectedTurnRate;
    ExpectState(
        s, {100.0 + c.expectedSpeed * platform::Cosine(heading),
            50.0 + c.expectedSpeed * platform::Sine(heading), c.expectedSpeed, heading, c.expectedTurnRate});
    EXPECT_EQ(s.length, 5);
    EXPECT_EQ(s.countdown, 0);
  }
}

TEST(WormSegmentTest, TurnRateBuildsUpToItsBoundAndHeadingIsNeverWrapped) {
  // Heading 6.2 lies just below a full turn (about 6.283); the growing rate carries it past that
  // at step 8, to about 6.298.
  WormSegment s(0.0, 0.0, 1.0, 0.0, 6.2, 0.0, 0.0028, &limits, 1, 255);
  double rate = 0.0;
  double heading = 6.2;
  for (int step = 1; step <= 40; ++step) {
    // Adding step by step repeats the segment's own rounding; 0.0028 * step could differ in the
    // last bit.
    rate = rate + 0.0028;
    if (rate > 0.02) rate = 0.02;
    heading = heading + rate;
    s.Move();
    EXPECT_EQ(s.turnRate, rate) << step;
    EXPECT_EQ(s.heading, heading) << step;
    // Seven additions give 0.0196, still inside the bound; the eighth would give 0.0224 and is cut
    // to 0.02.
    if (step == 7) {
      EXPECT_NEAR(s.turnRate, 0.0196, 1e-15);
    }
    if (step >= 8) {
      EXPECT_EQ(s.turnRate, 0.02);
    }
  }
  EXPECT_GT(s.heading, 2 * std::numbers::pi);
}

TEST(WormSegmentTest, StepRefusesWhenTheCountdownRunsOut) {
  WormSegment s(3.0, 4.0, 2.0, 0.1, 0.5, 0.01, 0.001, &limits, 1, 255);
  s.countdown = 1;
  // Step counts down first and refuses on reaching 0, so a countdown of 1 allows no move and a
  // countdown of 2 allows one.
  EXPECT_FALSE(s.Step());
  EXPECT_EQ(s.countdown, 0);
  ExpectState(s, {3.0, 4.0, 2.0, 0.5, 0.01});

  // The refused step changed no motion, so one Move on a copy predicts what the accepted Step must
  // give.
  WormSegment moved = s;
  moved.Move();
  s.countdown = 2;
  EXPECT_TRUE(s.Step());
  EXPECT_EQ(s.countdown, 1);
  ExpectState(s, StateOf(moved));
}

// Re-simulating a copy visits exactly length points: point 0 and length - 1 accepted steps.
TEST(WormSegmentTest, ResimulationVisitsLengthPoints) {
  for (int length : {1, 2, 3, 100}) {
    SCOPED_TRACE(length);
    WormSegment copy(0.0, 0.0, 1.0, 0.0, 1.0, 0.0, 0.0, &limits, length, 255);
    // Construction leaves the countdown at 0, so it has to be set before the first Step.
    copy.countdown = copy.length;
    std::vector<double> xs;
    do {
      // Recording before stepping includes point 0; with length 1 the first Step already refuses
      // and one point remains.
      xs.push_back(copy.x);
    } while (copy.Step());
    ASSERT_EQ(static_cast<int>(xs.size()), length);
    double x = 0.0;
    for (int k = 0; k < length; ++k) {
      EXPECT_EQ(xs[k], x);
      // Both controls are zero, so speed and heading stay at 1.0 and each step adds the same
      // amount.
      x = x + 1.0 * platform::Cosine(1.0);
    }
    EXPECT_EQ(copy.x, xs.back());  // the refused step leaves the copy at its last point
  }
}

}  // namespace
