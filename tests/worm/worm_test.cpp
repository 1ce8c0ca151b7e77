#include "worm/worm.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/crt/c_runtime_math.h"
#include "trail_model.h"
#include "worm/worm_set.h"

namespace {

// Motion only: the window has no back buffer, so nothing is drawn, and the trail moves all the
// same.
class WormTest : public ::testing::Test {
 protected:
  WormTest() {
    window.width = 800;
    window.height = 600;
    window.halfWidth = 400;
    window.halfHeight = 300;
  }

  static TrailPoint Head(const Worm& worm) {
    return {worm.x, worm.y, worm.speed, worm.heading, worm.turnRate};
  }

  // Every invariant of the trail: lengths of at least 1 adding up to the trail length.
  static void ExpectWholeTrail(const Worm& worm) {
    std::int32_t total = 0;
    for (const ListNode<WormSegment>* node = worm.segments.head; node != nullptr; node = node->next) {
      EXPECT_GE(node->data->length, 1);
      total += node->data->length;
    }
    EXPECT_EQ(total, worm.trailLength);
    EXPECT_LE(worm.segments.count, worm.trailLength);
  }

  static std::vector<std::int32_t> Lengths(const Worm& worm) {
    std::vector<std::int32_t> lengths;
    for (const ListNode<WormSegment>* node = worm.segments.head; node != nullptr; node = node->next) {
      lengths.push_back(node->data->length);
    }
    return lengths;
  }

  MotionLimits limits{0.02, 10.0, 1.0};
  DXWindow window;
};

TEST_F(WormTest, NewWormHasOneSegmentCoveringTheTrail) {
  Worm worm(&window, &limits, 100);
  ASSERT_EQ(worm.segments.count, 1);
  const WormSegment& first = *worm.segments.head->data;
  EXPECT_EQ(first.limits, &limits);
  EXPECT_EQ((TrailPoint{first.x, first.y, first.speed, first.heading, first.turnRate}),
            (TrailPoint{0.0, 0.0, 1.0, 1.0, 0.0}));
  EXPECT_EQ(first.speedChange, 0.0);
  EXPECT_EQ(first.turnChange, 0.0);
  EXPECT_EQ(first.length, 100);
  EXPECT_EQ(first.colour, 255);
  EXPECT_EQ(Head(worm), (TrailPoint{0.0, 0.0, 0.0, 0.0, 0.0}));
  EXPECT_EQ(worm.window, &window);
  EXPECT_EQ(worm.limits, &limits);
}

TEST_F(WormTest, FirstFrameLeavesTheHeadAtTheHundredthPoint) {
  Worm worm(&window, &limits, 100);
  worm.AdvanceAndDraw();

  // The oldest point moved one step and the trail holds 100 points after it: the head is 100
  // steps of (cos 1, sin 1) from the origin.
  TrailModel model(100);
  model.Frame();
  EXPECT_EQ(worm.x, model.head.x);
  EXPECT_EQ(worm.y, model.head.y);
  EXPECT_NEAR(worm.x, 54.03, 0.005);
  EXPECT_NEAR(worm.y, 84.15, 0.005);
  EXPECT_EQ(worm.speed, 1.0);
  EXPECT_EQ(worm.heading, 1.0);
  EXPECT_EQ(worm.turnRate, 0.0);

  ASSERT_EQ(worm.segments.count, 1);
  EXPECT_EQ(worm.segments.head->data->length, 100);
  EXPECT_EQ(worm.segments.head->data->x, platform::Cosine(1.0));
  EXPECT_EQ(worm.segments.head->data->y, platform::Sine(1.0));
}

TEST_F(WormTest, SteerHandsTheNewestPointToANewSegment) {
  Worm worm(&window, &limits, 100);
  worm.segments.head->data->colour = 77;
  worm.AdvanceAndDraw();
  const TrailPoint head = Head(worm);

  worm.Steer(0.004, -0.0014);
  EXPECT_EQ(Lengths(worm), (std::vector<std::int32_t>{99, 1}));
  const WormSegment& added = *worm.segments.tail->data;
  EXPECT_EQ((TrailPoint{added.x, added.y, added.speed, added.heading, added.turnRate}), head);
  EXPECT_EQ(added.speedChange, 0.004);
  EXPECT_EQ(added.turnChange, -0.0014);
  EXPECT_EQ(added.limits, &limits);
  EXPECT_EQ(added.colour, 77);
  EXPECT_EQ(Head(worm), head);  // a steer does not move the head

  // The next frame lengthens the new segment to 2: its second point is the head moved once
  // under the new controls.
  WormSegment expected = added;
  expected.Move();
  worm.AdvanceAndDraw();
  EXPECT_EQ(Lengths(worm), (std::vector<std::int32_t>{98, 2}));
  EXPECT_EQ(Head(worm),
            (TrailPoint{expected.x, expected.y, expected.speed, expected.heading, expected.turnRate}));
}

TEST_F(WormTest, SecondSteerWithoutFrameReplacesTheFirst) {
  Worm worm(&window, &limits, 100);
  worm.AdvanceAndDraw();
  worm.Steer(0.001, 0.0);
  worm.Steer(0.0, 0.0007);
  EXPECT_EQ(Lengths(worm), (std::vector<std::int32_t>{99, 1}));
  EXPECT_EQ(worm.segments.tail->data->speedChange, 0.0);
  EXPECT_EQ(worm.segments.tail->data->turnChange, 0.0007);
  ExpectWholeTrail(worm);
}

TEST_F(WormTest, SteerBeforeTheFirstFrameStartsFromTheZeroHeadState) {
  Worm worm(&window, &limits, 100);
  worm.Steer(0.0, 0.0007);
  const WormSegment& added = *worm.segments.tail->data;
  EXPECT_EQ((TrailPoint{added.x, added.y, added.speed, added.heading, added.turnRate}),
            (TrailPoint{0.0, 0.0, 0.0, 0.0, 0.0}));
  EXPECT_EQ(added.colour, 255);
  worm.AdvanceAndDraw();
  EXPECT_EQ(worm.speed, 1.0);  // the first step raises speed 0 to the least speed
  EXPECT_EQ(worm.turnRate, 0.0007);
}

TEST_F(WormTest, OldestSegmentGoesInTheFrameThatEmptiesIt) {
  Worm worm(&window, &limits, 100);
  worm.AdvanceAndDraw();
  worm.Steer(0.0, 0.0007);
  for (int frame = 1; frame <= 98; ++frame) worm.AdvanceAndDraw();
  EXPECT_EQ(Lengths(worm), (std::vector<std::int32_t>{1, 99}));
  worm.AdvanceAndDraw();
  EXPECT_EQ(Lengths(worm), (std::vector<std::int32_t>{100}));
  EXPECT_EQ(worm.segments.head->data->turnChange, 0.0007);
}

// A trail of one point: its only segment is both oldest and newest, and a steer replaces it.
TEST_F(WormTest, TrailOfOnePoint) {
  Worm worm(&window, &limits, 1);
  worm.segments.head->data->colour = 9;
  worm.AdvanceAndDraw();
  EXPECT_EQ(Lengths(worm), (std::vector<std::int32_t>{1}));
  EXPECT_EQ(worm.x, platform::Cosine(1.0));
  worm.Steer(0.0, 0.0007);
  EXPECT_EQ(Lengths(worm), (std::vector<std::int32_t>{1}));
  EXPECT_EQ(worm.segments.tail->data->colour, 255);
  for (int frame = 0; frame < 5; ++frame) {
    worm.AdvanceAndDraw();
    EXPECT_EQ(Lengths(worm), (std::vector<std::int32_t>{1}));
  }
}

TEST_F(WormTest, WormWithoutSegmentsDoesNothing) {
  Worm worm(&window, &limits, 100);
  worm.AdvanceAndDraw();
  const TrailPoint head = Head(worm);
  worm.segments.Remove(worm.segments.head);
  worm.AdvanceAndDraw();
  EXPECT_EQ(Head(worm), head);
  EXPECT_EQ(worm.segments.count, 0);
}

// Many frames with steers at random moments (some with no frame between them, some before the
// first frame): the head after every frame is bit for bit the model's newest point, and the
// trail keeps its length.
TEST_F(WormTest, AgreesWithThePointModelThroughRandomSteers) {
  Worm worm(&window, &limits, 100);
  TrailModel model(100);
  std::uint32_t random = 2024;
  auto nextRandom = [&random] {
    random = random * 1664525u + 1013904223u;
    return random >> 8;
  };
  const double speedChanges[] = {0.0, 0.003, -0.004, 0.013, -0.013};
  const double turnChanges[] = {0.0, 0.0014, -0.0021, 0.0028, -0.0028};
  for (int frame = 0; frame < 3000; ++frame) {
    const std::uint32_t roll = nextRandom() % 16;
    for (std::uint32_t steer = 0; steer < (roll < 3 ? roll + 1 : 0); ++steer) {
      const double s = speedChanges[nextRandom() % 5];
      const double t = turnChanges[nextRandom() % 5];
      worm.Steer(s, t);
      model.Steer(s, t);
      ExpectWholeTrail(worm);
    }
    worm.AdvanceAndDraw();
    model.Frame();
    ASSERT_EQ(Head(worm), model.head) << "frame " << frame;
    ExpectWholeTrail(worm);
  }
}

TEST_F(WormTest, SetAdvancesEveryWormOnce) {
  WormSet empty(&window, &limits);
  empty.AdvanceAndDraw();
  EXPECT_EQ(empty.worms.count, 0);

  WormSet set(&window, &limits);
  EXPECT_EQ(set.window, &window);
  EXPECT_EQ(set.limits, &limits);
  set.worms.PushBack(new Worm(set.window, set.limits, 100));
  set.worms.PushBack(new Worm(set.window, set.limits, 10));
  set.AdvanceAndDraw();
  set.AdvanceAndDraw();
  const Worm& first = *set.worms.head->data;
  const Worm& second = *set.worms.tail->data;
  TrailModel firstModel(100);
  TrailModel secondModel(10);
  for (int frame = 0; frame < 2; ++frame) {
    firstModel.Frame();
    secondModel.Frame();
  }
  EXPECT_EQ(Head(first), firstModel.head);
  EXPECT_EQ(Head(second), secondModel.head);
}

}  // namespace
