// Text from outside as a one-line message shows it.

#include "support/printable_text.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

TEST(PrintableTextTest, EscapesWhatWouldBreakOrHideTheLine) {
  struct Case {
    std::string text;
    std::string printable;
  };
  // The length 8 keeps the zero byte inside the text. A backslash is doubled so that one typed in
  // the input cannot be mistaken for the start of an escape.
  const Case cases[] = {
      {"tiles.bmp", "tiles.bmp"},
      {"a\nb\rc\td", "a\\x0Ab\\x0Dc\\x09d"},
      {std::string("nul\0byte", 8), "nul\\x00byte"},
      {"\x1B[2J", "\\x1B[2J"},
      {"back\\slash", "back\\\\slash"},
      {"caf\xC3\xA9\x7F", "caf\\xC3\\xA9\\x7F"},
      {"say \"hi\"", "say \\\"hi\\\""},
  };
  for (const Case& test : cases) EXPECT_EQ(support::PrintableText(test.text), test.printable);
}

TEST(PrintableTextTest, FullPathJoinsARelativeNameToTheWorkingDirectory) {
  char* directory = getcwd(nullptr, 0);
  ASSERT_NE(directory, nullptr);
  // getcwd allocated the buffer, so the path is copied before the buffer is freed.
  const std::string here = directory;
  free(directory);
  // In the root directory the joined name would start with two slashes, so the prefix is dropped
  // there.
  EXPECT_EQ(support::PrintableFullPath("tiles.bmp"), (here == "/" ? "" : here) + "/tiles.bmp");
  EXPECT_EQ(support::PrintableFullPath("/srv/font.bmp"), "/srv/font.bmp");
  EXPECT_EQ(support::PrintableFullPath("/odd\nname"), "/odd\\x0Aname");
}

// Long text is cut, and the cut is shown; quoting escapes what it wraps.
TEST(PrintableTextTest, CutsLongTextAndQuotes) {
  // The limit counts characters of the input, not of the output: "a\nbc" cut at 2 keeps the
  // newline, although its escape takes four characters.
  EXPECT_EQ(support::PrintableText("abcdef", 4), "abcd...");
  EXPECT_EQ(support::PrintableText("abcd", 4), "abcd");
  EXPECT_EQ(support::PrintableText("a\nbc", 2), "a\\x0A...");
  EXPECT_EQ(support::Quoted(std::string("to\0ken", 6)), "\"to\\x00ken\"");
}

}  // namespace
