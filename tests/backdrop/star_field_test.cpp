#include "backdrop/star_field.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "display_test_support.h"

namespace {

using display_test::DisplayTest;
using display_test::FillSurface;
using display_test::PixelAt;
using test_common::WriteBmp8;

constexpr BYTE kStar = 7;

class StarFieldTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    WriteBmp8(PathOf("font.bmp"), 128, 48,
              [](std::uint32_t x, std::uint32_t y) { return (x ^ y) & 1 ? 255 : 0; });
    stars_ = std::make_unique<StarField>(g_window, "font.bmp");
    FillSurface(Backbuffer(), 0);
  }

  // The back buffer's star pixels, as (x, y) pairs, over the whole surface.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> Stars() const {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> found;
    for (std::uint32_t y = 0; y < kBackbufferHeight; ++y)
      for (std::uint32_t x = 0; x < kBackbufferWidth; ++x)
        if (PixelAt(Backbuffer(), x, y) != 0) found.emplace_back(x, y);
    return found;
  }

  std::unique_ptr<StarField> stars_;
};

// Stars whose places the generator's worked numbers give: with the camera at the origin the layer
// origin is (0, 0), so a star shows at its plane point.
TEST_F(StarFieldTest, StarsLieWhereTheirCellsSeedsPutThem) {
  struct Case {
    DWORD shift;
    std::uint32_t x, y;
  };
  const Case cases[] = {
      {1, 64, 49},  // cell (0, 0): hash 0, seeded as 0xFFFFFFFF
      {2, 64, 49},
      {1, 160, 84},   // shift 1, cell (1, 0): hash 1, offset (32, 84)
      {2, 319, 185},  // shift 2, cell (3, 2): hash 0x10003, offset (127, 57), in the square of cell (4, 2)
  };
  SetView(640, 480, 0, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "shift " << c.shift << " at " << c.x << "," << c.y);
    FillSurface(Backbuffer(), 0);
    stars_->DrawLayer(c.shift, kStar);
    EXPECT_EQ(PixelAt(Backbuffer(), c.x, c.y), kStar);
  }
}

// Camera (300, 200) in a 640 x 480 view: of the 30 cells of the shift-1 layer 18 stars fall in the
// view, of the 99 cells of the shift-2 layer 66.
TEST_F(StarFieldTest, CountsOfPlottedStars) {
  SetView(640, 480, 300, 200);
  stars_->DrawLayer(1, kStar);
  const auto halfSpeed = Stars();
  EXPECT_EQ(halfSpeed.size(), 18u);
  EXPECT_EQ(PixelAt(Backbuffer(), 172, 91), kStar);  // cell (2, 1), plane point (322, 191)

  FillSurface(Backbuffer(), 0);
  stars_->DrawLayer(2, 8);
  EXPECT_EQ(Stars().size(), 66u);
}

// No star is written right of or below the view, for views narrower or lower than one cell too,
// and a zero-sized view (a minimised window) draws nothing.
TEST_F(StarFieldTest, NothingIsWrittenOutsideTheView) {
  struct Case {
    DWORD width, height, cameraX, cameraY;
  };
  const Case cases[] = {
      {640, 480, 300, 200}, {100, 70, 300, 200}, {33, 1000, 5000, 17}, {1, 1, 129, 98},
      {0, 0, 300, 200},     {0, 480, 300, 200},  {640, 0, 300, 200},   {640, 480, 0xFFFFFF00u, 0xFFFFFFF0u},
  };
  for (const Case& c : cases) {
    for (DWORD shift : {1u, 2u}) {
      SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " at " << c.cameraX << ","
                                        << c.cameraY << " shift " << shift);
      SetView(c.width, c.height, c.cameraX, c.cameraY);
      FillSurface(Backbuffer(), 0);
      stars_->DrawLayer(shift, kStar);
      for (const auto& [x, y] : Stars()) {
        EXPECT_LT(x, c.width);
        EXPECT_LT(y, c.height);
      }
      if (c.width == 0 || c.height == 0) {
        EXPECT_TRUE(Stars().empty());
      }
    }
  }
}

// The stars depend only on the camera and the layer: a larger window adds sky at the right and
// bottom and moves no star.
TEST_F(StarFieldTest, WindowSizeMovesNoStar) {
  SetView(200, 150, 1234, 567);
  stars_->DrawLayer(2, kStar);
  const auto small = Stars();
  ASSERT_FALSE(small.empty());

  FillSurface(Backbuffer(), 0);
  SetView(800, 600, 1234, 567);
  stars_->DrawLayer(2, kStar);
  std::vector<std::pair<std::uint32_t, std::uint32_t>> inSmallView;
  for (const auto& star : Stars())
    if (star.first < 200 && star.second < 150) inSmallView.push_back(star);
  EXPECT_EQ(inSmallView, small);
}

// A view larger than the back buffer: stars outside the back buffer are not written.
TEST_F(StarFieldTest, ViewLargerThanTheBackbuffer) {
  SetView(3000, 2000, 4000, 3000);
  stars_->DrawLayer(1, kStar);
  stars_->DrawLayer(2, kStar);
  EXPECT_FALSE(Stars().empty());
}

// When the back buffer refuses the lock nothing is drawn, and the lock that someone else holds is
// left alone.
TEST_F(StarFieldTest, RefusedLockDrawsNothingAndUnlocksNothing) {
  SetView(640, 480, 300, 200);
  DDSURFACEDESC held{};
  held.dwSize = kSurfaceDescVersion;
  ASSERT_EQ(Backbuffer()->Lock(nullptr, &held, DDLOCK_WAIT, nullptr), DD_OK);

  stars_->DrawLayer(1, kStar);

  EXPECT_EQ(Backbuffer()->Unlock(nullptr), DD_OK);  // still locked by the test
  EXPECT_TRUE(Stars().empty());
}

TEST_F(StarFieldTest, NoBackbufferDrawsNothing) {
  SetView(640, 480, 300, 200);
  DXWindow bare;
  bare.width = 640;
  bare.height = 480;
  StarField field(&bare, "font.bmp");
  field.DrawLayer(1, kStar);
  EXPECT_TRUE(Stars().empty());
}

}  // namespace
