#include "app/frame_time_text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <string>

namespace {

std::string Text(float average) {
  char text[kFrameTimeTextSize];
  std::memset(text, 'x', sizeof text);
  FormatFrameTime(average, text);
  return std::string(text, strnlen(text, sizeof text));
}

struct Case {
  float average;
  const char* text;
};

TEST(FrameTimeText, TwoDecimalsWithoutLeadingZero) {
  const Case cases[] = {
      {0.0f, ".00 MSPF"},
      {0.75f, ".75 MSPF"},
      {3.25f, "3.25 MSPF"},
      {12.5f, "12.50 MSPF"},
      {9.999f, "10.00 MSPF"},
      {0.05f, ".05 MSPF"},
      {0.004f, ".00 MSPF"},
      {0.006f, ".01 MSPF"},
      {1.0f, "1.00 MSPF"},
      {99.994f, "99.99 MSPF"},
      {123.456f, "123.46 MSPF"},
      // An exact tie of the third decimal rounds away from zero.
      {3.125f, "3.13 MSPF"},
      {0.375f, ".38 MSPF"},
      // The sign is not shown.
      {-2.5f, "2.50 MSPF"},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(c.average), c.text) << c.average;
}

TEST(FrameTimeText, TheLargestAverageFitsTheBuffer) {
  char text[kFrameTimeTextSize + 8];
  std::memset(text, 'x', sizeof text);
  FormatFrameTime(FLT_MAX, *reinterpret_cast<char(*)[kFrameTimeTextSize]>(text));
  // 39 digits before the point, the point, two decimals, " MSPF" and the zero byte.
  EXPECT_EQ(std::strlen(text), 39u + 1 + 2 + 5);
  EXPECT_STREQ(text + 39, ".00 MSPF");
  for (std::size_t i = kFrameTimeTextSize; i < sizeof text; ++i) EXPECT_EQ(text[i], 'x') << i;
}

}  // namespace
