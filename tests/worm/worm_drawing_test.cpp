#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <set>
#include <utility>
#include <vector>

#include "platform/crt/c_runtime_math.h"
#include "support/truncate.h"
#include "test_backbuffer.h"
#include "trail_model.h"
#include "worm/worm.h"

namespace {

using Points = std::set<std::pair<std::uint32_t, std::uint32_t>>;

constexpr double kPi = std::numbers::pi;

// One segment of a hand-made trail: its first point as the frame will draw it, its straight
// motion, its length after the frame and its colour.
struct SegmentPlan {
  double x, y, heading, speed;
  std::int32_t length;
  std::uint8_t colour;
};

class WormDrawingTest : public ::testing::Test {
 protected:
  // The description keeps the record version that the display set-up gave it; each lock fills
  // in the rest.
  WormDrawingTest() {
    window.backbuffer = buffer.Surface();
    window.surfaceDesc.dwSize = kSurfaceDescVersion;
  }

  // The client size and the camera, as the window procedure and the frame composition set them.
  void SetView(DWORD width, DWORD height, DWORD cameraX, DWORD cameraY) {
    window.width = width;
    window.height = height;
    window.halfWidth = width >> 1;
    window.halfHeight = height >> 1;
    window.cameraX = cameraX;
    window.cameraY = cameraY;
    window.viewX = cameraX > window.halfWidth ? cameraX - window.halfWidth : 0;
    window.viewY = cameraY > window.halfHeight ? cameraY - window.halfHeight : 0;
  }

  // Replaces the worm's trail with the segments, oldest first. The oldest is placed one step back,
  // since the frame first moves it one step, and one point longer; the newest one point shorter,
  // since the frame lengthens it.
  void SetTrail(const std::vector<SegmentPlan>& plans) {
    while (worm.segments.head != nullptr) worm.segments.Remove(worm.segments.head);
    for (std::size_t i = 0; i < plans.size(); ++i) {
      const SegmentPlan& s = plans[i];
      double x = s.x;
      double y = s.y;
      std::int32_t length = s.length;
      if (i == 0) {
        x = x - s.speed * platform::Cosine(s.heading);
        y = y - s.speed * platform::Sine(s.heading);
        length += 1;
      }
      if (i + 1 == plans.size()) length -= 1;
      worm.segments.PushBack(
          new WormSegment(x, y, s.speed, 0.0, s.heading, 0.0, 0.0, &limits, length, s.colour));
    }
  }

  static Points Row(std::uint32_t y, std::uint32_t fromX, std::uint32_t toX) {
    Points points;
    for (std::uint32_t x = fromX; x <= toX; ++x) points.insert({x, y});
    return points;
  }
  static Points Column(std::uint32_t x, std::uint32_t fromY, std::uint32_t toY) {
    Points points;
    for (std::uint32_t y = fromY; y <= toY; ++y) points.insert({x, y});
    return points;
  }

  TestBackbuffer buffer;
  MotionLimits limits{0.02, 10.0, 1.0};
  DXWindow window;
  Worm worm{&window, &limits, 100};
};

// At speed 1 neighbouring points touch, so every frame lights exactly the screen positions of
// the model's 100 points, whatever the steering did.
TEST_F(WormDrawingTest, EveryFrameDrawsTheHundredPointsOfTheTrail) {
  TrailModel model(100);
  for (int frame = 0; frame < 260; ++frame) {
    if (frame == 20) {
      worm.Steer(0.0, 0.0007);
      model.Steer(0.0, 0.0007);
    }
    if (frame == 90) {
      worm.Steer(0.0, -0.0014);
      model.Steer(0.0, -0.0014);
    }
    if (frame == 150) {
      worm.Steer(0.0, 0.0);
      model.Steer(0.0, 0.0);
    }
    SetView(800, 600, static_cast<DWORD>(TruncateToInt32(worm.x)),
            static_cast<DWORD>(TruncateToInt32(worm.y)));
    buffer.Clear();
    worm.AdvanceAndDraw();
    model.Frame();

    const DWORD left = window.cameraX - window.halfWidth;
    const DWORD top = window.cameraY - window.halfHeight;
    Points expected;
    for (const TrailPoint& p : model.points) {
      const DWORD sx = static_cast<DWORD>(TruncateToInt32(p.x)) - left;
      const DWORD sy = static_cast<DWORD>(TruncateToInt32(p.y)) - top;
      ASSERT_LT(sx, 800u);
      ASSERT_LT(sy, 600u);
      expected.insert({sx, sy});
    }
    ASSERT_EQ(buffer.Lit(), expected) << "frame " << frame;
    for (const auto& [x, y] : expected) ASSERT_EQ(buffer.At(x, y), 255);
  }
}

// Points (10, 10) and then (14, 12): the gap is closed by a line from the newer point back to the
// older one, which leaves the older one out.
TEST_F(WormDrawingTest, DistantPointsAreJoinedFromTheNewerPoint) {
  SetView(100, 100, 50, 50);
  SetTrail({{10.5, 10.5, std::atan2(2.0, 4.0), std::sqrt(20.0), 2, 255}});
  worm.AdvanceAndDraw();
  EXPECT_EQ(buffer.Lit(), (Points{{10, 10}, {11, 11}, {12, 12}, {13, 12}, {14, 12}}));
}

TEST_F(WormDrawingTest, ChainRunsAcrossSegmentsAndBreaksAtInvisiblePoints) {
  SetView(50, 20, 25, 10);

  // (5, 5) of the older segment, then (15, 5) and (25, 5) of the newer one: one chain.
  SetTrail({{5.5, 5.5, 0.0, 10.0, 1, 11}, {15.5, 5.5, 0.0, 10.0, 2, 12}});
  worm.AdvanceAndDraw();
  EXPECT_EQ(buffer.Lit(), Row(5, 5, 25));
  EXPECT_EQ(buffer.At(5, 5), 11);
  for (std::uint32_t x = 6; x <= 25; ++x) EXPECT_EQ(buffer.At(x, 5), 12) << x;

  // (5, 5), then (55, 5) outside the view, then (45, 5): the last one stands alone.
  buffer.Clear();
  SetTrail({{5.5, 5.5, 0.0, 10.0, 1, 11}, {55.5, 5.5, kPi, 10.0, 2, 12}});
  worm.AdvanceAndDraw();
  EXPECT_EQ(buffer.Lit(), (Points{{5, 5}, {45, 5}}));
  EXPECT_EQ(buffer.At(45, 5), 12);
}

// Nothing is written outside the view, nor outside the back buffer when the view is larger.
TEST_F(WormDrawingTest, NothingIsDrawnOutsideTheViewOrTheBackbuffer) {
  const DWORD minus48 = static_cast<DWORD>(-48);
  struct Case {
    const char* what;
    DWORD width, height, cameraX, cameraY;
    SegmentPlan trail;  // 100 points, speed 1, straight
    Points expected;
  };
  const Case cases[] = {
      // The head is left of the arena: the camera wraps, and the points at x >= 0 fail the test
      // against the view's left edge, though they would fall inside the view.
      {"camera left of the arena",
       800,
       600,
       minus48,
       300,
       {50.5, 300.5, kPi, 1.0, 100, 255},
       Row(300, 400, 447)},
      {"camera above the arena",
       800,
       600,
       300,
       minus48,
       {300.5, 50.5, -kPi / 2, 1.0, 100, 255},
       Column(400, 300, 347)},
      {"client of 0 x 0", 0, 0, 54, 84, {0.5, 0.5, 1.0, 1.0, 100, 255}, {}},
      {"client wider than the back buffer",
       2000,
       1500,
       1000,
       750,
       {1650.5, 100.5, kPi, 1.0, 100, 255},
       Row(100, 1551, 1599)},
      {"client taller than the back buffer",
       2000,
       1500,
       1000,
       750,
       {100.5, 1250.5, -kPi / 2, 1.0, 100, 255},
       Column(100, 1151, 1199)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    buffer.Clear();
    SetView(c.width, c.height, c.cameraX, c.cameraY);
    SetTrail({c.trail});
    worm.AdvanceAndDraw();
    EXPECT_EQ(buffer.Lit(), c.expected);
  }
}

// A refused lock: nothing is drawn, nothing is unlocked that the worm did not lock, and the trail
// moves all the same.
TEST_F(WormDrawingTest, RefusedLockDrawsNothingButTheTrailMoves) {
  SetView(800, 600, 400, 300);
  DDSURFACEDESC held{};
  held.dwSize = kSurfaceDescVersion;
  ASSERT_EQ(buffer.Surface()->Lock(nullptr, &held, DDLOCK_WAIT, nullptr), DD_OK);

  DXWindow bare = window;
  bare.backbuffer = nullptr;
  Worm reference(&bare, &limits, 100);
  for (int frame = 0; frame < 3; ++frame) {
    worm.AdvanceAndDraw();
    reference.AdvanceAndDraw();
  }
  EXPECT_EQ(window.surfaceDesc.lpSurface, nullptr);
  EXPECT_EQ(buffer.Surface()->Unlock(nullptr), DD_OK);  // still held by the test
  EXPECT_TRUE(buffer.Lit().empty());
  EXPECT_EQ(worm.x, reference.x);
  EXPECT_EQ(worm.y, reference.y);
  EXPECT_EQ(worm.segments.head->data->x, reference.segments.head->data->x);

  // A drawn frame leaves the back buffer unlocked.
  worm.AdvanceAndDraw();
  EXPECT_FALSE(buffer.Lit().empty());
  ASSERT_EQ(buffer.Surface()->Lock(nullptr, &held, DDLOCK_WAIT, nullptr), DD_OK);
  EXPECT_EQ(buffer.Surface()->Unlock(nullptr), DD_OK);
}

}  // namespace
