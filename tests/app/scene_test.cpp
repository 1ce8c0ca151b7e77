// The scene as WinMain builds it, over the headless backend, and what RenderFrame makes of it.

#include "app/scene.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>

#include "app/frame_pacing.h"
#include "app/frame_timer.h"
#include "app/main_loop.h"
#include "app/render_frame.h"
#include "backdrop/star_field.h"
#include "backdrop/text_console.h"
#include "backdrop/tile_map.h"
#include "backdrop/tile_map_view.h"
#include "display/bitmap_font.h"
#include "display/dx_window.h"
#include "headless_display.h"
#include "platform/backends/headless_backend.h"
#include "platform/win32/timing.h"
#include "worm/motion_limits.h"
#include "worm/worm.h"
#include "worm/worm_set.h"

namespace {

namespace fs = std::filesystem;

TEST(ArenaLayout, CellsAndCounts) {
  TileMap map(90, 90);
  LayOutArena(&map);

  struct Cell {
    DWORD x, y;
    BYTE tile;
  };
  const Cell cells[] = {
      {30, 30, 2},   {31, 30, 19},  {32, 30, 20},  {33, 30, 8},   {34, 30, 3},  {35, 30, 169}, {40, 40, 86},
      {41, 40, 87},  {40, 41, 88},  {41, 41, 89},  {40, 43, 92},  {41, 43, 93}, {45, 45, 171}, {60, 30, 169},
      {30, 60, 169}, {60, 60, 169}, {31, 31, 171}, {59, 31, 171}, {0, 0, 170},  {89, 0, 170},  {0, 89, 170},
      {89, 89, 170}, {45, 0, 170},  {1, 1, 0},     {29, 29, 0},   {61, 61, 0},  {46, 45, 0},   {42, 41, 0},
  };
  for (const Cell& c : cells) EXPECT_EQ(map.GetTile(c.x, c.y), c.tile) << c.x << ", " << c.y;

  std::map<BYTE, int> counts;
  for (DWORD y = 0; y < 90; ++y)
    for (DWORD x = 0; x < 90; ++x) ++counts[map.GetTile(x, y)];
  EXPECT_EQ(counts[170], 356);
  EXPECT_EQ(counts[169], 115);
  EXPECT_EQ(counts[171], 55);
  int singles = 0;
  for (BYTE tile : {2, 19, 20, 8, 3, 86, 87, 88, 89, 90, 91, 92, 93}) singles += counts[tile];
  EXPECT_EQ(singles, 13);
  EXPECT_EQ(counts[0], 90 * 90 - 356 - 115 - 55 - 13);
}

// One scene per process, as in the demo: WinMain's set-up and scene, without its loop.
class SceneTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (message_ != nullptr) return;
    ASSERT_FALSE(Display().Directory().empty());
    for (const char* name : {"tiles.bmp", "font.bmp"})
      fs::copy_file(fs::path(QUORVANE_ASSETS_DIR) / name, Display().PathOf(name),
                    fs::copy_options::overwrite_existing);
    g_window->Initialize();
    ASSERT_NE(g_window->backbuffer, nullptr);
    message_ = BuildScene();
    Display().DisownRecord();
  }

  // The display of the scene, in a temporary working directory holding the project's bitmaps;
  // kept until the process ends. The scene owns the display record once it is built.
  static test_common::HeadlessDisplay& Display() {
    static test_common::HeadlessDisplay display({.width = 640, .height = 480});
    return display;
  }
  static platform::HeadlessBackend& Backend() { return Display().Backend(); }

  // The byte that the screen shows at a client pixel (8-bit display).
  static std::uint8_t ScreenAt(std::uint32_t x, std::uint32_t y) {
    return Backend().Screen()[y * Backend().ScreenWidth() + x];
  }

  static inline MSG* message_ = nullptr;
};

TEST_F(SceneTest, TheWindowProcedureSizedTheViewBeforeTheFirstFrame) {
  EXPECT_EQ(g_window->width, 640u);
  EXPECT_EQ(g_window->height, 480u);
  EXPECT_EQ(g_window->halfWidth, 320u);
  EXPECT_EQ(g_window->clientRect.right, 640);
  EXPECT_TRUE(g_window->visible);
}

TEST_F(SceneTest, ObjectListHoldsTheNineObjectsInOrder) {
  const void* expected[] = {g_timer,   g_tileView, g_font,   g_console, g_starField,
                            g_wormSet, g_limits,   message_, g_window};
  ASSERT_EQ(ObjectList.count, 9);
  const ListNode<void>* node = ObjectList.head;
  for (const void* object : expected) {
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->data, object);
    node = node->next;
  }
  EXPECT_EQ(node, nullptr);
  EXPECT_EQ(ObjectList.tail->data, g_window);
}

TEST_F(SceneTest, TheSceneIsWiredAsBuilt) {
  EXPECT_EQ(g_limits->maxTurnRate, 0.02);
  EXPECT_EQ(g_limits->maxSpeed, 10.0);
  EXPECT_EQ(g_limits->minSpeed, 1.0);
  ASSERT_EQ(g_wormSet->worms.count, 1);
  EXPECT_EQ(g_wormSet->worms.tail->data, g_worm);
  EXPECT_EQ(g_worm->trailLength, 100);
  EXPECT_EQ(g_worm->window, g_window);
  EXPECT_EQ(g_tileView->pixelWidth, 1440u);
  EXPECT_EQ(g_tileView->pixelHeight, 1440u);
  EXPECT_EQ(g_console->lineCount, 1u);
  EXPECT_EQ(g_console->lineWidths[0], 29u * 8);
  EXPECT_EQ(g_console->x, 0);
  EXPECT_EQ(g_console->y, 360);
  EXPECT_TRUE(fs::exists("debug.log"));
}

TEST_F(SceneTest, CameraAndViewOriginFollowTheHead) {
  struct Case {
    double x, y;
    DWORD cameraX, cameraY, viewX, viewY;
  };
  const Case cases[] = {
      {100.9, 50.2, 100, 50, 0, 0},
      {900.0, 700.0, 900, 700, 580, 460},
      {320.0, 240.0, 320, 240, 0, 0},  // equal to the half size: not greater, so 0
      {321.5, 241.0, 321, 241, 1, 1},
      // Left of and above the arena: the camera wraps, and so does the view origin.
      {-5.7, -1.2, 0xFFFFFFFBu, 0xFFFFFFFFu, 0xFFFFFFFBu - 320, 0xFFFFFFFFu - 240},
  };
  for (const Case& c : cases) {
    g_worm->x = c.x;
    g_worm->y = c.y;
    RenderFrame();
    EXPECT_EQ(g_window->cameraX, c.cameraX) << c.x;
    EXPECT_EQ(g_window->cameraY, c.cameraY) << c.y;
    EXPECT_EQ(g_window->viewX, c.viewX) << c.x;
    EXPECT_EQ(g_window->viewY, c.viewY) << c.y;
  }
}

TEST_F(SceneTest, AHeadLeftOfTheArenaShowsItsTrailButNoTiles) {
  // Put the whole trail far left of the arena, then draw a frame: the camera wraps around, the
  // view lies far beyond the map so no tile is drawn, and the trail, on the same side of the
  // origin as the head, is drawn around the centre.
  Worm* worm = g_worm;
  for (auto* node = worm->segments.head; node != nullptr; node = node->next) {
    node->data->x = -2000.0;
    node->data->y = 300.0;
  }
  worm->x = -2000.0;
  worm->y = 300.0;
  RenderFrame();
  std::map<std::uint8_t, int> colours;
  for (std::uint32_t y = 9; y < 360; ++y)
    for (std::uint32_t x = 0; x < 640; ++x) ++colours[ScreenAt(x, y)];
  for (const auto& [colour, count] : colours)
    EXPECT_TRUE(colour == 0 || colour == 7 || colour == 8 || colour == 255) << int(colour);
  EXPECT_GE(colours[255], 60);
}

TEST_F(SceneTest, AFrameShowsTheLayersInTheirPlaces) {
  // A fresh worm at the arena's origin region: the first frame of the demo.
  g_worm->x = 0;
  g_worm->y = 0;
  g_averageFrameTime = 0;
  RenderFrame();
  ASSERT_EQ(Backend().ScreenWidth(), 640u);
  ASSERT_EQ(Backend().ScreenHeight(), 480u);
  // The welcome line is the console's only line, at its bottom: its glyph cells are opaque, so
  // its first character's cell holds only the glyph's white and the background's black.
  int white = 0;
  for (std::uint32_t y = 472; y < 480; ++y)
    for (std::uint32_t x = 0; x < 8; ++x) {
      EXPECT_TRUE(ScreenAt(x, y) == 0 || ScreenAt(x, y) == 255);
      white += ScreenAt(x, y) == 255;
    }
  EXPECT_GT(white, 5);
  // The wall's corner tile lands at the centre of the view when the camera is at (0, 0).
  int tilePixels = 0;
  for (std::uint32_t y = 240; y < 256; ++y)
    for (std::uint32_t x = 320; x < 336; ++x) tilePixels += ScreenAt(x, y) != 0;
  EXPECT_GT(tilePixels, 16);
}

}  // namespace

namespace {

// A frame measures its own drawing (here the fixed cost of its present on the virtual clock),
// folds it into the average, and sleeps for the rest of 10 ms in whole milliseconds.
TEST_F(SceneTest, RunFrameSleepsForTheRestOfTenMilliseconds) {
  struct Case {
    std::uint64_t frameCostMicroseconds;
    std::uint32_t sleep;  // 0: no call at all
  };
  const Case cases[] = {{400, 10}, {3700, 7}, {9990, 1}, {12000, 0}};
  for (const Case& c : cases) {
    g_averageFrameTime = 0.0f;  // the next frame seeds the average with its own measurement
    Backend().SetFrameCostMicroseconds(c.frameCostMicroseconds);
    const std::uint32_t callsBefore = Backend().SleepCalls();
    RunFrame();
    EXPECT_NEAR(g_averageFrameTime, c.frameCostMicroseconds / 1000.0, 1e-3);
    if (c.sleep == 0) {
      EXPECT_EQ(Backend().SleepCalls(), callsBefore) << c.frameCostMicroseconds;
    } else {
      EXPECT_EQ(Backend().SleepCalls(), callsBefore + 1) << c.frameCostMicroseconds;
      EXPECT_EQ(Backend().LastSleepMilliseconds(), c.sleep) << c.frameCostMicroseconds;
    }
  }

  // From the second frame on, each measurement has weight one half.
  Backend().SetFrameCostMicroseconds(2000);
  g_averageFrameTime = 6.0f;
  RunFrame();
  EXPECT_NEAR(g_averageFrameTime, 4.0, 1e-3);
  Backend().SetFrameCostMicroseconds(0);
}

// The drawing time is measured as exactly at any age of the process: the clock's reading grows
// without bound, the measured difference must not coarsen with it.
TEST_F(SceneTest, MeasuredDrawingTimeStaysExactAsTheProcessAges) {
  struct Case {
    std::uint32_t ageMilliseconds;  // virtual time passed before the frames
    std::uint64_t frameCostMicroseconds;
    float average;
  };
  const Case cases[] = {
      {0, 0, 0.0f},                      // nothing drawn in no time, from the second frame on too
      {16'200'000, 1'000, 1.0f},         // 4.5 hours on
      {19'800'000, 1'000'000, 1000.0f},  // 5.5 hours more
      {19'800'000, 0, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.ageMilliseconds << " ms on, " << c.frameCostMicroseconds << " us a frame");
    Sleep(c.ageMilliseconds);
    Backend().SetFrameCostMicroseconds(c.frameCostMicroseconds);
    g_averageFrameTime = 0.0f;
    for (int frame = 0; frame < 3; ++frame) {
      RunFrame();
      EXPECT_EQ(g_frameTime, c.average) << "frame " << frame;
      EXPECT_EQ(g_averageFrameTime, c.average) << "frame " << frame;
    }
  }
  Backend().SetFrameCostMicroseconds(0);
}

}  // namespace
