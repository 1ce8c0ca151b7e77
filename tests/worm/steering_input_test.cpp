/*
 * Feeds key messages to the steering functions and checks the two global controls, g_speedChange
 * and g_turnChange, together with the segments they add to the worm. The fixture points g_worm at
 * its own worm and zeroes the controls; Send then passes on one key and runs one frame. A table
 * covers single sequences from rest, and the later tests follow both controls through one long
 * sequence and with no worm set.
 */
#include "worm/steering_input.h"

#include <gtest/gtest.h>

#include <vector>

#include "worm/worm.h"

namespace {

struct Key {
  bool down;
  WPARAM key;
};
constexpr Key Down(WPARAM key) { return {true, key}; }
constexpr Key Up(WPARAM key) { return {false, key}; }

// Each key message is followed by a frame, so every steer adds one segment to the worm and the
// number of steers can be read from the segment count.
class SteeringInputTest : public ::testing::Test {
 protected:
  // The table test also calls this between cases. It resets the controls but leaves the worm's
  // segments, so that test counts steers from a starting value.
  void SetUp() override {
    g_speedChange = 0.0;
    g_turnChange = 0.0;
    g_worm = &worm;
  }
  void TearDown() override { g_worm = nullptr; }

  void Send(const Key& key) {
    if (key.down) {
      SteeringKeyDown(key.key);
    } else {
      SteeringKeyUp(key.key);
    }
    worm.AdvanceAndDraw();
  }

  // The worm starts with one segment that no key made, hence the 1 taken off.
  int Steers() const { return worm.segments.count - 1; }
  const WormSegment& Newest() const { return *worm.segments.tail->data; }

  MotionLimits limits{0.02, 10.0, 1.0};
  DXWindow window;
  // The worm is given the addresses of window and limits, so it is declared after them: they are
  // built before it and destroyed after it.
  Worm worm{&window, &limits, 100};
};

TEST_F(SteeringInputTest, KeysMoveTheControlsWithinTheirBounds) {
  struct Case {
    const char* what;
    std::vector<Key> keys;
    double speedChange;
    double turnChange;
    int steers;
  };
  // The expected values are compared exactly, so the speed literal keeps the rounding of twelve
  // additions of 0.001; plain 0.012 is a different double. The thirteenth press is refused, which
  // leaves 12 steers. Turning moves by 0.0007 and stops after four presses at 0.0028. Releasing
  // either key of a pair zeroes its control, and at rest a release steers nothing.
  const Case cases[] = {
      {"13 x Up", std::vector<Key>(13, Down(VK_UP)), 0.012000000000000004, 0.0, 12},
      {"13 x Down", std::vector<Key>(13, Down(VK_DOWN)), -0.012000000000000004, 0.0, 12},
      {"5 x Right", std::vector<Key>(5, Down(VK_RIGHT)), 0.0, 0.0028, 4},
      {"5 x Left", std::vector<Key>(5, Down(VK_LEFT)), 0.0, -0.0028, 4},
      {"Down then Up", {Down(VK_DOWN), Down(VK_UP)}, 0.0, 0.0, 2},
      {"release Left at rest", {Up(VK_LEFT)}, 0.0, 0.0, 0},
      {"release Up at rest", {Up(VK_UP)}, 0.0, 0.0, 0},
      {"3 x Down, release Down", {Down(VK_DOWN), Down(VK_DOWN), Down(VK_DOWN), Up(VK_DOWN)}, 0.0, 0.0, 4},
      {"Right held, Left released, Right repeats",
       {Down(VK_RIGHT), Down(VK_RIGHT), Up(VK_LEFT), Down(VK_RIGHT)},
       0.0,
       0.0007,
       4},
      {"Up held, Down released", {Down(VK_UP), Up(VK_DOWN)}, 0.0, 0.0, 2},
      {"other keys", {Down(VK_ESCAPE), Down(VK_SPACE), Up(VK_SPACE), Down(0x41), Up(VK_RETURN)}, 0.0, 0.0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    const int steersBefore = Steers();
    for (const Key& key : c.keys) Send(key);
    EXPECT_EQ(g_speedChange, c.speedChange);
    EXPECT_EQ(g_turnChange, c.turnChange);
    EXPECT_EQ(Steers() - steersBefore, c.steers);
  }
}

// The bound is tested on the value before the change: exactly at the bound is still accepted,
// and the first refused press changes nothing at all.
TEST_F(SteeringInputTest, EachAcceptedKeySteersWithBothControls) {
  for (int press = 1; press <= 12; ++press) {
    Send(Down(VK_UP));
    EXPECT_EQ(Steers(), press);
    EXPECT_EQ(Newest().speedChange, g_speedChange);
  }
  Send(Down(VK_RIGHT));
  Send(Down(VK_RIGHT));
  Send(Down(VK_RIGHT));
  EXPECT_EQ(g_turnChange, 0.0021);  // still accepted once more
  Send(Down(VK_RIGHT));
  EXPECT_EQ(Newest().speedChange, 0.012000000000000004);
  EXPECT_EQ(Newest().turnChange, 0.0028);
  // Both controls are now past the point where another press is accepted, so the next two keys
  // must add no segment.
  const int steers = Steers();
  Send(Down(VK_UP));
  Send(Down(VK_RIGHT));
  EXPECT_EQ(Steers(), steers);

  Send(Up(VK_RIGHT));
  EXPECT_EQ(Newest().speedChange, 0.012000000000000004);
  EXPECT_EQ(Newest().turnChange, 0.0);
  Send(Down(VK_LEFT));
  // Releasing Down clears the speed that Up built, while the turn from the Left press stays.
  Send(Up(VK_DOWN));
  EXPECT_EQ(Newest().speedChange, 0.0);
  EXPECT_EQ(Newest().turnChange, -0.0007);
  EXPECT_EQ(Steers(), steers + 3);
}

TEST_F(SteeringInputTest, IgnoredWhileThereIsNoWorm) {
  g_worm = nullptr;
  SteeringKeyDown(VK_UP);
  SteeringKeyDown(VK_RIGHT);
  EXPECT_EQ(g_speedChange, 0.0);
  EXPECT_EQ(g_turnChange, 0.0);
  // Values other than 0 are set by hand so that a release which wrongly took effect would show as
  // a change to 0.
  g_speedChange = 0.005;
  g_turnChange = 0.0007;
  SteeringKeyUp(VK_UP);
  SteeringKeyUp(VK_LEFT);
  EXPECT_EQ(g_speedChange, 0.005);
  EXPECT_EQ(g_turnChange, 0.0007);
}

}  // namespace
