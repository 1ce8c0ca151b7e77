#include "platform/backends/headless_backend.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::HeadlessBackend;

TEST(HeadlessBackendTest, WindowReportsTheSettingsWhateverWasAsked) {
  HeadlessBackend backend({.width = 320, .height = 200, .x = 7, .y = 9});
  platform::ClientArea area;
  // The size asked for differs from the settings on purpose, so an area that merely echoed the
  // request would fail below.
  ASSERT_TRUE(backend.OpenWindow("Quorvane 3", 800, 600, &area));
  EXPECT_EQ(area.x, 7);
  EXPECT_EQ(area.y, 9);
  EXPECT_EQ(area.width, 320u);
  EXPECT_EQ(area.height, 200u);
  EXPECT_TRUE(backend.WindowOpen());
  EXPECT_EQ(backend.WindowTitle(), "Quorvane 3");

  HeadlessBackend noDisplay({.displayAvailable = false});
  EXPECT_FALSE(noDisplay.OpenWindow("Quorvane 3", 800, 600, &area));
  EXPECT_FALSE(noDisplay.WindowOpen());
}

TEST(HeadlessBackendTest, PresentKeepsTheRowsWithoutTheirPadding) {
  HeadlessBackend backend({.bitsPerPixel = 16});
  // Two rows of three 16-bit pixels, each row padded to eight bytes.
  const std::vector<std::uint8_t> memory = {1, 2, 3, 4, 5, 6, 0xEE, 0xEE, 7, 8, 9, 10, 11, 12, 0xEE, 0xEE};
  // The pitch is 8 bytes but a row shows 3 x 2 = 6, so the two 0xEE bytes ending each row must be
  // dropped, leaving 12 bytes.
  backend.Present(platform::Frame{memory.data(), 8, 3, 2, 16});
  EXPECT_EQ(backend.ScreenWidth(), 3u);
  EXPECT_EQ(backend.ScreenHeight(), 2u);
  EXPECT_EQ(backend.Screen(), (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  EXPECT_EQ(backend.PresentCount(), 1u);
}

// A frame without pixels, of a pass drawn unseen, is counted and changes the screen's size alone,
// leaving it undrawn (its bytes an older frame's) until a frame with pixels comes; a frame of no
// bytes has nothing to draw.
TEST(HeadlessBackendTest, AFrameWithoutPixelsLeavesTheScreenUndrawn) {
  HeadlessBackend backend({.bitsPerPixel = 8});
  const std::vector<std::uint8_t> pixels = {1, 2, 3, 4};
  struct Case {
    const std::uint8_t* pixels;
    std::uint32_t width;
    std::uint32_t height;
    bool drawn;
    std::vector<std::uint8_t> screen;
  };
  const Case cases[] = {
      {pixels.data(), 2, 2, true, {1, 2, 3, 4}},
      {nullptr, 2, 2, false, {1, 2, 3, 4}},
      {nullptr, 1, 2, false, {1, 2}},
      {nullptr, 0, 2, true, {}},
      {nullptr, 2, 1, false, {0, 0}},
      {pixels.data(), 4, 1, true, {1, 2, 3, 4}},
  };
  std::uint64_t presents = 0;
  for (const Case& test : cases) {
    backend.Present(platform::Frame{test.pixels, test.width, test.width, test.height, 8});
    EXPECT_EQ(backend.PresentCount(), ++presents);
    EXPECT_EQ(backend.ScreenWidth(), test.width);
    EXPECT_EQ(backend.ScreenHeight(), test.height);
    EXPECT_EQ(backend.ScreenDrawn(), test.drawn) << "present " << presents;
    EXPECT_EQ(backend.Screen(), test.screen) << "present " << presents;
  }
}

// A frame larger than the screen's memory can be is not shown, and the screen keeps the last one.
TEST(HeadlessBackendTest, AFrameWithoutMemoryIsReportedAndTheLastOneStays) {
  HeadlessBackend backend({.bitsPerPixel = 32});
  const std::vector<std::uint8_t> pixel = {1, 2, 3, 4};
  backend.Present(platform::Frame{pixel.data(), 4, 1, 1, 32});
  EXPECT_STREQ(backend.Shortage(), "");
  // With side 0x80000000 the frame needs 2^31 x 2^31 x 4 = 2^64 bytes, which wraps to 0 in 64
  // bits, so a plain product would look like an empty frame. The pixel pointer is null, so the
  // refusal must come before any pixel is read.
  for (std::uint32_t side : {0xFFFFFFFFu, 0x80000000u}) {
    backend.Present(platform::Frame{nullptr, 0, side, side, 32});
    EXPECT_EQ(backend.ScreenWidth(), 1u) << side;
    EXPECT_EQ(backend.Screen(), pixel) << side;
    EXPECT_EQ(backend.PresentCount(), 1u) << side;
  }
  // The first shortage is kept; each is counted.
  EXPECT_STREQ(backend.Shortage(), "a 4294967295 x 4294967295 client area");
  EXPECT_EQ(backend.ShortageReports(), 2u);
}

TEST(HeadlessBackendTest, MessageBoxIsRecordedAndWrittenToStderr) {
  HeadlessBackend backend;
  ::testing::internal::CaptureStderr();
  backend.ShowMessageBox("DXWindow::Initialize()", "CoCreateInstance Error # -2147221164");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "DXWindow::Initialize(): CoCreateInstance Error # -2147221164\n");
  // Stops the test here if nothing was recorded, since the next line indexes the first entry.
  ASSERT_EQ(backend.MessageBoxes().size(), 1u);
  EXPECT_EQ(backend.MessageBoxes()[0].caption, "DXWindow::Initialize()");
}

TEST(HeadlessBackendTest, EventsComeBackInTheOrderPushed) {
  HeadlessBackend backend;
  platform::Event first;
  first.kind = platform::EventKind::Moved;
  platform::Event second;
  second.kind = platform::EventKind::Close;
  backend.PushEvent(first);
  backend.PushEvent(second);
  platform::Event event;
  ASSERT_TRUE(backend.PollEvent(&event));
  EXPECT_EQ(event.kind, platform::EventKind::Moved);
  ASSERT_TRUE(backend.PollEvent(&event));
  EXPECT_EQ(event.kind, platform::EventKind::Close);
  // Both events are taken by now, and an empty queue answers false.
  EXPECT_FALSE(backend.PollEvent(&event));
}

}  // namespace
