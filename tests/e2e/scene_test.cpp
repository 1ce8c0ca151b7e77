// The demo's picture in a real window: what a frame shows and where, and that the worm moves and
// answers the arrow keys.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "demo_window_fixture.h"
#include "glyph_masks.h"
#include "picture_measures.h"
#include "scene_expectations.h"

namespace e2e {
namespace {

using std::chrono::milliseconds;

// The head is drawn at the centre of the client area.
constexpr int kCentreX = kDefaultWidth / 2;
constexpr int kCentreY = kDefaultHeight / 2;

class SceneTest : public DemoWindowFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(DemoWindowFixture::SetUp());
    std::string reason;
    ASSERT_TRUE(LoadGlyphMasks(QUORVANE_E2E_FONT, &glyphs_, &reason)) << reason;
  }

  // The white pixels joined to the head.
  static std::vector<PixelPoint> Trail(const Screenshot& shot) {
    return WhiteComponentAt(shot, kCentreX, kCentreY, 2);
  }

  GlyphMasks glyphs_;
};

TEST_F(SceneTest, FrameShowsConsoleOverlayTrailAndStars) {
  ASSERT_NO_FATAL_FAILURE(StartDemo());
  std::this_thread::sleep_for(milliseconds(500));
  Screenshot shot;
  ASSERT_NO_FATAL_FAILURE(TakeShot("scene", &shot));
  ASSERT_EQ(shot.width, kDefaultWidth);
  ASSERT_EQ(shot.height, kDefaultHeight);

  EXPECT_EQ(CheckWelcomeLine(shot, glyphs_), "");

  const std::string frameTime = ReadFrameTime(shot, glyphs_);
  EXPECT_TRUE(IsFrameTimeText(frameTime)) << "the top-left corner reads \"" << frameTime << "\"";

  // The trail: white, hanging on the head at the centre, and more than a few pixels long.
  EXPECT_EQ(shot.At(kCentreX, kCentreY), kWhite);
  EXPECT_GE(CountColourNear(shot, kWhite, kCentreX, kCentreY, 60, kTextAreas), 30);
  EXPECT_GE(Trail(shot).size(), 30u);

  // Both star layers: single pixels of the two greys on the black sky.
  const int nearStars = CountLonePixels(shot, kLightGrey);
  const int farStars = CountLonePixels(shot, kDarkGrey);
  EXPECT_GE(nearStars, 5);
  EXPECT_GE(farStars, 5);
  RecordProperty("near_stars", nearStars);
  RecordProperty("far_stars", farStars);
}

// The worm starts near the arena's top-left wall, heading away from it into the open. It is
// sped up first, while it still runs straight, and turned afterwards, so that the circle it then
// runs lies in the open too rather than under the wall's tiles or beyond the arena's origin.
TEST_F(SceneTest, WormMovesSpeedsUpAndTurns) {
  ASSERT_NO_FATAL_FAILURE(StartDemo());
  std::this_thread::sleep_for(milliseconds(300));
  Screenshot first;
  Screenshot second;
  ASSERT_NO_FATAL_FAILURE(TakeShot("moving-1", &first));
  std::this_thread::sleep_for(milliseconds(300));
  ASSERT_NO_FATAL_FAILURE(TakeShot("moving-2", &second));

  // The camera follows the head, so the stars and tiles move on the screen while the head stays
  // at the centre; the overlay's figures are left out.
  EXPECT_GT(CountDifferences(first, second, {kTextAreas[0]}), 100);
  const std::vector<PixelPoint> straight = Trail(second);
  ASSERT_FALSE(Trail(first).empty());
  ASSERT_FALSE(straight.empty());

  // Holding Up speeds the worm up: its 100 points lie further apart and reach further. The
  // speed change grows with the key's auto-repeat, which starts after about two thirds of a
  // second, so the key is held for two seconds.
  ASSERT_NO_FATAL_FAILURE(HoldKey("Up", 2000));
  Screenshot faster;
  ASSERT_NO_FATAL_FAILURE(TakeShot("faster", &faster));
  const std::vector<PixelPoint> longer = Trail(faster);
  const double straightReach = FarthestDistance(straight, kCentreX, kCentreY);
  const double fasterReach = FarthestDistance(longer, kCentreX, kCentreY);
  EXPECT_GT(fasterReach, 1.3 * straightReach)
      << "the trail reached " << straightReach << " px before and " << fasterReach << " px after holding Up";
  RecordProperty("reach_before_up", static_cast<int>(straightReach));
  RecordProperty("reach_after_up", static_cast<int>(fasterReach));

  // Holding Right turns it: the trail behind the head points another way, and it bends.
  ASSERT_NO_FATAL_FAILURE(HoldKey("Right", 800));
  Screenshot turned;
  ASSERT_NO_FATAL_FAILURE(TakeShot("turned", &turned));
  const std::vector<PixelPoint> bent = Trail(turned);

  double before = 0.0;
  double after = 0.0;
  ASSERT_TRUE(MeanDirection(longer, kCentreX, kCentreY, 20.0, 40.0, &before));
  ASSERT_TRUE(MeanDirection(bent, kCentreX, kCentreY, 20.0, 40.0, &after));
  EXPECT_GT(AngleBetween(before, after), 0.3) << "the trail behind the head pointed at " << before
                                              << " rad before and " << after << " rad after holding Right";

  // Bending: the part of the trail 80 to 100 px from the head lies in another direction than the
  // part 20 to 40 px away, while the straight trail had them in line.
  double straightFar = 0.0;
  double bentFar = 0.0;
  ASSERT_TRUE(MeanDirection(longer, kCentreX, kCentreY, 80.0, 100.0, &straightFar));
  ASSERT_TRUE(MeanDirection(bent, kCentreX, kCentreY, 80.0, 100.0, &bentFar));
  EXPECT_LT(AngleBetween(before, straightFar), 0.1)
      << "the straight trail pointed at " << before << " rad near the head and " << straightFar
      << " rad further back";
  EXPECT_GT(AngleBetween(after, bentFar), 0.15)
      << "the turned trail pointed at " << after << " rad near the head and " << bentFar
      << " rad further back";
}

}  // namespace
}  // namespace e2e
