// A frame shown smaller: every Nth pixel of every Nth row, N the smallest that fits the area.

#include "platform/pixels/shrunk_frame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(ShrunkFrameTest, TheSmallestDivisorThatFitsTheArea) {
  struct Case {
    std::uint32_t width, height, areaWidth, areaHeight, divisor;
  };
  // The larger of the two ratios, rounded up, decides: 16384 x 16384 into 1024 x 768 needs 16
  // across but 21.33 down, so 22. One pixel too many is enough to move on, as 801 into 800 gives
  // 2. An area with a zero side, or an empty frame, gives 1 rather than a division by zero.
  const Case cases[] = {
      {800, 600, 800, 600, 1},       {800, 600, 1920, 1080, 1}, {801, 600, 800, 600, 2},
      {800, 601, 800, 600, 2},       {2000, 1500, 500, 375, 4}, {2001, 1500, 501, 375, 4},
      {16384, 16384, 1024, 768, 22}, {16384, 1, 1, 1, 16384},   {640, 480, 0, 480, 1},
      {640, 480, 640, 0, 1},         {0, 0, 10, 10, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::ShrinkDivisor(c.width, c.height, c.areaWidth, c.areaHeight), c.divisor)
        << c.width << "x" << c.height << " into " << c.areaWidth << "x" << c.areaHeight;
  }
}

TEST(ShrunkFrameTest, TakesEveryNthPixelOfEveryNthRow) {
  // 5 x 3 pixels, each its own number, in rows with room after them; at 8 and 32 bits.
  for (const std::uint32_t bits : {8u, 32u}) {
    const std::uint32_t bytes = bits / 8;
    // Rows are 7 pixels apart though only 5 are used, so code that steps by width instead of pitch
    // lands on the 0xEE filler. No pixel byte equals it: the highest is 24 + 150 = 174.
    const std::uint32_t pitch = 7 * bytes;
    std::vector<std::uint8_t> pixels(pitch * 3, 0xEE);
    for (std::uint32_t y = 0; y < 3; ++y)
      for (std::uint32_t x = 0; x < 5; ++x)
        for (std::uint32_t byte = 0; byte < bytes; ++byte)
          pixels[y * pitch + x * bytes + byte] = static_cast<std::uint8_t>(10 * y + x + 50 * byte);
    const platform::Frame frame{
        .pixels = pixels.data(), .pitch = pitch, .width = 5, .height = 3, .bitsPerPixel = bits, .number = 7};
    std::vector<std::uint8_t> kept;
    // Divisor 1 hands back the caller's own pixels and keeps the frame number.
    const platform::Frame same = platform::ShrinkFrame(frame, 1, &kept);
    EXPECT_EQ(same.pixels, frame.pixels);
    EXPECT_EQ(same.number, 7u);

    struct Case {
      std::uint32_t divisor, width, height;
      std::vector<std::uint32_t> chosen;  // 10 y + x of each pixel kept, row by row
    };
    // Sizes round up: 5 x 3 by 2 gives 3 x 2. A divisor beyond both sides, such as 9, still leaves
    // pixel 0.
    const Case cases[] = {
        {2, 3, 2, {0, 2, 4, 20, 22, 24}}, {3, 2, 1, {0, 3}}, {5, 1, 1, {0}}, {9, 1, 1, {0}}};
    for (const Case& c : cases) {
      const platform::Frame shrunk = platform::ShrinkFrame(frame, c.divisor, &kept);
      ASSERT_EQ(shrunk.width, c.width) << bits << " bits, 1/" << c.divisor;
      ASSERT_EQ(shrunk.height, c.height) << bits << " bits, 1/" << c.divisor;
      EXPECT_EQ(shrunk.bitsPerPixel, bits);
      EXPECT_EQ(shrunk.changes, nullptr);
      // The source is number 7, so 0 shows that a shrunk frame doesn't inherit it.
      EXPECT_EQ(shrunk.number, 0u);
      std::vector<std::uint32_t> chosen;
      for (std::uint32_t y = 0; y < shrunk.height; ++y) {
        for (std::uint32_t x = 0; x < shrunk.width; ++x) {
          const std::uint8_t* pixel = shrunk.pixels + y * shrunk.pitch + x * bytes;
          // The higher bytes show that whole pixels were copied; at 8 bits this loop has nothing
          // to check.
          for (std::uint32_t byte = 1; byte < bytes; ++byte) EXPECT_EQ(pixel[byte], pixel[0] + 50 * byte);
          chosen.push_back(pixel[0]);
        }
      }
      EXPECT_EQ(chosen, c.chosen) << bits << " bits, 1/" << c.divisor;
    }
  }
}

}  // namespace
