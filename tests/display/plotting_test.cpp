#include "display/plotting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace {

// A surface description over memory of the test's own, as a lock would fill it in.
struct Surface {
  Surface(DWORD width, DWORD height, DWORD bitsPerPixel, LONG pitch)
      : memory(static_cast<std::size_t>(pitch) * height, 0) {
    desc.dwSize = kSurfaceDescVersion;
    desc.dwWidth = width;
    desc.dwHeight = height;
    desc.lPitch = pitch;
    desc.lpSurface = memory.data();
    desc.ddpfPixelFormat.dwRGBBitCount = bitsPerPixel;
  }
  std::vector<BYTE> memory;
  DDSURFACEDESC desc{};
};

using Points = std::set<std::pair<DWORD, DWORD>>;

// The pixels of an 8-bit surface that hold the colour; every other byte must still be 0.
Points Lit(const Surface& surface, BYTE colour) {
  Points points;
  for (std::size_t i = 0; i < surface.memory.size(); ++i) {
    if (surface.memory[i] == 0) continue;
    EXPECT_EQ(surface.memory[i], colour) << "byte " << i;
    points.insert({static_cast<DWORD>(i % surface.desc.lPitch), static_cast<DWORD>(i / surface.desc.lPitch)});
  }
  return points;
}

TEST(PlotPixelTest, WritesOneByteAtTheOffsetOfEachDepth) {
  struct Case {
    DWORD bitsPerPixel;
    DWORD x;
    DWORD y;
    std::size_t offset;  // expected byte, with a pitch of 200
  };
  const Case cases[] = {
      {8, 0, 0, 0},    {8, 10, 3, 610},  {16, 10, 0, 20}, {16, 10, 3, 620},
      {24, 10, 0, 20}, {24, 10, 3, 620}, {32, 10, 0, 40}, {32, 10, 3, 640},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bitsPerPixel << " bits at " << c.x << "," << c.y);
    Surface surface(40, 5, c.bitsPerPixel, 200);
    PlotPixel(surface.desc, c.x, c.y, 0xAB);
    std::vector<BYTE> expected(surface.memory.size(), 0);
    expected[c.offset] = 0xAB;
    EXPECT_EQ(surface.memory, expected);
  }
}

TEST(PlotPixelTest, WritesNothingOutsideTheLockedSurface) {
  Surface surface(16, 8, 8, 16);
  const std::pair<DWORD, DWORD> outside[] = {{16, 0}, {0, 8}, {16, 8}, {0xFFFFFFFF, 0}, {0, 0xFFFFFFFF}};
  for (auto [x, y] : outside) PlotPixel(surface.desc, x, y, 9);
  EXPECT_TRUE(Lit(surface, 9).empty());

  // A refused lock: no memory and no size. Even a description that still claims a size is not
  // written through a null address.
  DDSURFACEDESC refused = surface.desc;
  refused.lpSurface = nullptr;
  PlotPixel(refused, 0, 0, 9);
  refused.dwWidth = 0;
  refused.dwHeight = 0;
  PlotPixel(refused, 0, 0, 9);
  SUCCEED();
}

TEST(DrawLineTest, PlotsFromTheStartTowardsTheEndLeavingTheEndOut) {
  struct Case {
    DWORD x0, y0, x1, y1;
    Points expected;
  };
  const Case cases[] = {
      {0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 1}}},
      {5, 2, 0, 0, {{5, 2}, {4, 2}, {3, 2}, {2, 2}, {1, 1}}},
      {3, 0, 3, 4, {{3, 0}, {3, 1}, {3, 2}, {3, 3}}},
      {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}}},
      {7, 7, 7, 7, {{7, 7}}},
      {14, 12, 10, 10, {{14, 12}, {13, 12}, {12, 12}, {11, 11}}},
      {10, 10, 14, 12, {{10, 10}, {11, 10}, {12, 10}, {13, 11}}},
      {2, 9, 4, 1, {{2, 9}, {2, 8}, {2, 7}, {2, 6}, {2, 5}, {2, 4}, {2, 3}, {3, 2}}},
      {6, 0, 0, 0, {{6, 0}, {5, 0}, {4, 0}, {3, 0}, {2, 0}, {1, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.x0 << "," << c.y0 << ") to (" << c.x1 << "," << c.y1 << ")");
    Surface surface(16, 16, 8, 16);
    DrawLine(surface.desc, c.x0, c.y0, c.x1, c.y1, 5);
    EXPECT_EQ(Lit(surface, 5), c.expected);
  }
}

// The callers clip their points against the view, which may reach past the surface; the part of
// a line beyond the surface's edge is dropped.
TEST(DrawLineTest, LineLeavingTheSurfaceIsCutAtItsEdge) {
  Surface surface(16, 4, 8, 16);
  DrawLine(surface.desc, 12, 1, 20, 1, 3);
  EXPECT_EQ(Lit(surface, 3), (Points{{12, 1}, {13, 1}, {14, 1}, {15, 1}}));
}

}  // namespace
