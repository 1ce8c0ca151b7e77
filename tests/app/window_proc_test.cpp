#include <gtest/gtest.h>

#include <cstdint>

#include "app/main_loop.h"
#include "display/dx_window.h"
#include "platform/win32/window_services.h"
#include "worm/steering_input.h"
#include "worm/worm.h"

namespace {

// The window procedure works on g_window whatever handle it is given.
class WindowProcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = DXWindow{};
    g_window = &window_;
    g_quit = false;
    g_speedChange = 0.0;
    g_turnChange = 0.0;
  }
  void TearDown() override {
    g_window = nullptr;
    g_worm = nullptr;
    g_quit = false;
    g_speedChange = 0.0;
    g_turnChange = 0.0;
  }
  static LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) {
    return WindowProc(nullptr, message, wParam, lParam);
  }

  DXWindow window_;
};

TEST_F(WindowProcTest, SizeSetsTheClientGeometryWithUnsignedHalves) {
  EXPECT_EQ(Send(WM_SIZE, SIZE_RESTORED, MAKELPARAM(641, 481)), 0);
  EXPECT_EQ(window_.width, 641u);
  EXPECT_EQ(window_.height, 481u);
  EXPECT_EQ(window_.halfWidth, 320u);
  EXPECT_EQ(window_.halfHeight, 240u);
  EXPECT_EQ(window_.clientRect.left, 0);
  EXPECT_EQ(window_.clientRect.top, 0);
  EXPECT_EQ(window_.clientRect.right, 641);
  EXPECT_EQ(window_.clientRect.bottom, 481);

  // Minimising reports 0 x 0: everything becomes zero until the window is restored.
  Send(WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(0, 0));
  EXPECT_EQ(window_.width | window_.height | window_.halfWidth | window_.halfHeight, 0u);
  EXPECT_EQ(window_.clientRect.right | window_.clientRect.bottom, 0);

  // A client area larger than the back buffer is kept as it is.
  Send(WM_SIZE, SIZE_RESTORED, MAKELPARAM(2000, 1500));
  EXPECT_EQ(window_.clientRect.right, 2000);
  EXPECT_EQ(window_.halfHeight, 750u);
}

TEST_F(WindowProcTest, MoveKeepsTheClientPositionAndItsSign) {
  EXPECT_EQ(Send(WM_MOVE, 0, MAKELPARAM(112, 84)), 0);
  EXPECT_EQ(window_.windowX, 112u);
  EXPECT_EQ(window_.windowY, 84u);

  // A client area partly left of and above the screen's origin: the present must still land
  // on it, so the position keeps its sign in two's complement.
  Send(WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(-30), static_cast<WORD>(-2)));
  EXPECT_EQ(static_cast<std::int32_t>(window_.windowX), -30);
  EXPECT_EQ(static_cast<std::int32_t>(window_.windowY), -2);
}

TEST_F(WindowProcTest, ShowWindowTracksVisibility) {
  Send(WM_SHOWWINDOW, TRUE, 0);
  EXPECT_TRUE(window_.visible);
  Send(WM_SHOWWINDOW, FALSE, SW_PARENTCLOSING);
  EXPECT_FALSE(window_.visible);
  // wParam is not looked at.
  Send(WM_SHOWWINDOW, FALSE, 0);
  EXPECT_TRUE(window_.visible);
}

TEST_F(WindowProcTest, CloseQuitAndEscapeSetTheQuitFlag) {
  for (UINT message : {WM_CLOSE, WM_QUIT}) {
    g_quit = false;
    EXPECT_EQ(Send(message, 0, 0), 0);
    EXPECT_TRUE(g_quit) << message;
  }
  g_quit = false;
  EXPECT_EQ(Send(WM_KEYDOWN, VK_ESCAPE, 1), 0);
  EXPECT_TRUE(g_quit);
}

TEST_F(WindowProcTest, OtherKeysAreSwallowedAndChangeNothing) {
  for (WPARAM key : {VK_SPACE, VK_RETURN, WPARAM{'A'}, VK_F1}) {
    EXPECT_EQ(Send(WM_KEYDOWN, key, 1), 0);
    EXPECT_EQ(Send(WM_KEYUP, key, 1), 0);
  }
  EXPECT_EQ(Send(WM_KEYUP, VK_ESCAPE, 1), 0);
  EXPECT_FALSE(g_quit);
  EXPECT_EQ(g_speedChange, 0.0);
  EXPECT_EQ(g_turnChange, 0.0);
}

TEST_F(WindowProcTest, ArrowKeysSteerTheWorm) {
  MotionLimits limits{0.02, 10.0, 1.0};
  Worm worm(&window_, &limits, 100);
  g_worm = &worm;

  Send(WM_KEYDOWN, VK_UP, 1);
  Send(WM_KEYDOWN, VK_RIGHT, 1);
  EXPECT_EQ(g_speedChange, 0.001);
  EXPECT_EQ(g_turnChange, 0.0007);
  // Two steers with no frame between them: the second replaces the one-point segment of the first.
  EXPECT_EQ(worm.segments.count, 2);
  EXPECT_EQ(worm.segments.tail->data->speedChange, 0.001);
  EXPECT_EQ(worm.segments.tail->data->turnChange, 0.0007);

  Send(WM_KEYUP, VK_LEFT, 1);
  EXPECT_EQ(g_turnChange, 0.0);
  Send(WM_KEYUP, VK_DOWN, 1);
  EXPECT_EQ(g_speedChange, 0.0);
  EXPECT_FALSE(g_quit);
}

}  // namespace
