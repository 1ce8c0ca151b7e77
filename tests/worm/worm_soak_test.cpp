// A long run of one worm with random arrow-key messages, as the main loop delivers them: at most
// one message per frame. The trail must keep its 100 points and at most 100 segments on every
// frame, and the process must not grow: segments are dropped as fast as steers add them.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>

#include "support/truncate.h"
#include "test_backbuffer.h"
#include "worm/steering_input.h"
#include "worm/worm.h"

#ifndef QUORVANE_SOAK_FRAMES
#define QUORVANE_SOAK_FRAMES 1000000
#endif

namespace {

// Resident memory in bytes, from the second field of /proc/self/statm.
std::int64_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  std::int64_t size = 0;
  std::int64_t resident = 0;
  statm >> size >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

TEST(WormSoakTest, MillionFramesOfRandomSteering) {
  TestBackbuffer buffer;
  MotionLimits limits{0.02, 10.0, 1.0};
  DXWindow window;
  window.backbuffer = buffer.Surface();
  window.surfaceDesc.dwSize = kSurfaceDescVersion;
  window.width = 800;
  window.height = 600;
  window.halfWidth = 400;
  window.halfHeight = 300;
  Worm worm(&window, &limits, 100);
  g_worm = &worm;
  g_speedChange = 0.0;
  g_turnChange = 0.0;

  const WPARAM arrows[] = {VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN};
  std::uint64_t random = 0x9E3779B97F4A7C15u;
  auto nextRandom = [&random] {
    random ^= random << 13;
    random ^= random >> 7;
    random ^= random << 17;
    return random;
  };

  constexpr std::int64_t kFrames = QUORVANE_SOAK_FRAMES;
  std::int64_t residentAtStart = 0;
  bool steered = false;
  for (std::int64_t frame = 0; frame < kFrames; ++frame) {
    // About one message in four frames, presses three times as often as releases.
    const std::uint64_t roll = nextRandom();
    if (roll % 4 == 0) {
      const WPARAM key = arrows[(roll >> 8) % 4];
      if ((roll >> 16) % 4 != 0) {
        SteeringKeyDown(key);
      } else {
        SteeringKeyUp(key);
      }
    }

    window.cameraX = static_cast<DWORD>(TruncateToInt32(worm.x));
    window.cameraY = static_cast<DWORD>(TruncateToInt32(worm.y));
    window.viewX = window.cameraX > window.halfWidth ? window.cameraX - window.halfWidth : 0;
    window.viewY = window.cameraY > window.halfHeight ? window.cameraY - window.halfHeight : 0;
    worm.AdvanceAndDraw();

    ASSERT_LE(worm.segments.count, 100) << "frame " << frame;
    std::int32_t points = 0;
    for (const ListNode<WormSegment>* node = worm.segments.head; node != nullptr; node = node->next) {
      points += node->data->length;
    }
    ASSERT_EQ(points, 100) << "frame " << frame;
    steered = steered || worm.segments.count > 1;

    if (frame == 10000) residentAtStart = ResidentBytes();
  }
  const std::int64_t growth = ResidentBytes() - residentAtStart;
  EXPECT_LT(growth, 4 * 1024 * 1024) << "resident memory grew by " << growth << " bytes";
  EXPECT_TRUE(steered);
  g_worm = nullptr;
}

}  // namespace
