/*
 * Checks that MessageText keeps its C string and its stored length in step through Assign and
 * AppendInt. The tests read the text and length members directly after the calls.
 */
#include "display/message_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

namespace {

TEST(MessageTextTest, StartsEmpty) {
  MessageText text;
  ASSERT_NE(text.text, nullptr);
  EXPECT_STREQ(text.text, "");
  EXPECT_EQ(text.length, 0);
}

TEST(MessageTextTest, AssignReplacesTheContent) {
  MessageText text;
  text.Assign("CreateSurface(Backbuffer) Error # ");
  text.Assign("Error # ");
  EXPECT_STREQ(text.text, "Error # ");
  EXPECT_EQ(text.length, 8);
  text.Assign("");
  EXPECT_STREQ(text.text, "");
  EXPECT_EQ(text.length, 0);
}

TEST(MessageTextTest, AssigningItsOwnTextKeepsIt) {
  MessageText text;
  text.Assign("same");
  // The source is the object's own buffer, so an Assign that cleared or freed it before copying
  // would lose the characters.
  text.Assign(text.text);
  EXPECT_STREQ(text.text, "same");
  EXPECT_EQ(text.length, 4);
}

// The number is written as _itoa writes a signed 32-bit value in radix 10.
TEST(MessageTextTest, AppendIntWritesSignedDecimal) {
  // The last case is an error code with the top bit set: 0x80004005 is 2147500037 unsigned, and
  // 2147500037 - 4294967296 gives the expected -2147467259.
  const struct {
    std::int32_t value;
    const char* expected;
  } cases[] = {
      {0, "Error # 0"},
      {7, "Error # 7"},
      {-1, "Error # -1"},
      {1400, "Error # 1400"},
      {INT32_MAX, "Error # 2147483647"},
      {INT32_MIN, "Error # -2147483648"},
      {static_cast<std::int32_t>(0x80004005u), "Error # -2147467259"},
  };
  for (const auto& c : cases) {
    MessageText text;
    text.Assign("Error # ");
    text.AppendInt(c.value);
    EXPECT_STREQ(text.text, c.expected) << c.value;
    EXPECT_EQ(text.length, static_cast<std::int32_t>(std::string(c.expected).size())) << c.value;
  }
}

TEST(MessageTextTest, AppendsAccumulate) {
  MessageText text;
  // Appending starts from the empty text here, and no separator goes between numbers.
  text.AppendInt(12);
  text.AppendInt(-3);
  EXPECT_STREQ(text.text, "12-3");
  EXPECT_EQ(text.length, 4);
}

}  // namespace
