// The portable conversions against the standard library's own, which this compiler has: the
// same text, the same end, the same error and the same bits for every case.
#include "support/floating_chars.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "support/bit_cast.h"

namespace {

// std::to_string gives six decimals, which prints 0.49999999999999994 as 0.500000; the bits tell
// such neighbours apart in a failure message.
std::string Describe(double value) {
  return std::to_string(value) + " (bits " + std::to_string(std::bit_cast<std::uint64_t>(value)) + ")";
}

// Takes std::to_chars in fixed notation with no decimals as the reference. The function returns
// void because ASSERT_EQ needs that, and a failed assertion leaves only this helper, so the
// caller's loop goes on to the next value.
void ExpectSameWholeNumberText(double value) {
  // The largest double has 309 digits before the point, 310 characters with a sign, so neither
  // conversion runs out of room here.
  char expected[400];
  char actual[400];
  const std::to_chars_result want =
      std::to_chars(expected, expected + sizeof expected, value, std::chars_format::fixed, 0);
  const std::to_chars_result got = WholeNumberToChars(actual, actual + sizeof actual, value);
  // Checked first, because after an error the buffer holds no usable text to compare.
  ASSERT_EQ(want.ec, got.ec) << Describe(value);
  // Neither conversion ends its text with a zero byte, so the returned pointers mark where the
  // strings stop.
  EXPECT_EQ(std::string(expected, want.ptr), std::string(actual, got.ptr)) << Describe(value);
}

void ExpectSameParse(const std::string& text) {
  // Both start from the same number because std::from_chars leaves its output alone on failure;
  // the bit comparison at the end then proves that the portable version does so too.
  double expected = 42.0;
  double actual = 42.0;
  const std::from_chars_result want = std::from_chars(text.data(), text.data() + text.size(), expected);
  const std::from_chars_result got = DoubleFromChars(text.data(), text.data() + text.size(), actual);
  EXPECT_EQ(want.ec, got.ec) << '"' << text << '"';
  // The offset shows how much of the text was used: 3 for "1.2.3", 1 for "1e", whose exponent has
  // no digits.
  EXPECT_EQ(want.ptr - text.data(), got.ptr - text.data()) << '"' << text << '"';
  // A NaN may carry different payload bits, so only its being a NaN and its sign must agree.
  if (std::isnan(expected)) {
    EXPECT_TRUE(std::isnan(actual)) << '"' << text << '"';
    EXPECT_EQ(std::signbit(expected), std::signbit(actual)) << '"' << text << '"';
  } else {
    // Comparing bits instead of values keeps 0.0 and -0.0 apart, which == would call equal.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(expected), std::bit_cast<std::uint64_t>(actual))
        << '"' << text << '"';
  }
}

TEST(BitCastTest, ReadsTheBitsOfADoubleBothWays) {
  // 1.0 has the biased exponent 0x3FF and an empty fraction; -0.0 has the sign bit alone.
  EXPECT_EQ(BitCast<std::uint64_t>(1.0), 0x3FF0000000000000u);
  EXPECT_EQ(BitCast<std::uint64_t>(-0.0), 0x8000000000000000u);
  EXPECT_EQ(BitCast<double>(std::uint64_t{0x400921FB54442D18}), 3.141592653589793);
  EXPECT_EQ(BitCast<std::uint32_t>(1.5f), 0x3FC00000u);
}

TEST(WholeNumberToCharsTest, MatchesTheStandardConversionOnEdgeCases) {
  // Ties go to the even neighbour: 0.5 gives 0, while 1.5 and 2.5 both give 2. 0.49999999999999994
  // is the double just below one half, which adding 0.5 and truncating would turn into 1.
  // 4503599627370495.5 lies just under 2^52, from where doubles have no fraction, and
  // 18446744073709551616 is 2^64, too large for a 64-bit integer. Negative values that round to
  // zero keep their sign.
  constexpr double kCases[] = {0.0,
                               -0.0,
                               0.4,
                               -0.4,
                               0.5,
                               1.5,
                               2.5,
                               -2.5,
                               0.49999999999999994,
                               4503599627370495.5,
                               4503599627370496.5,
                               9007199254740993.0,
                               18446744073709551616.0,
                               1e23,
                               3.4028234663852886e38 * 100.0,
                               std::numeric_limits<double>::max(),
                               -std::numeric_limits<double>::max(),
                               std::numeric_limits<double>::min(),
                               std::numeric_limits<double>::denorm_min(),
                               std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::quiet_NaN(),
                               -std::numeric_limits<double>::quiet_NaN()};
  for (const double value : kCases) ExpectSameWholeNumberText(value);
}

TEST(WholeNumberToCharsTest, MatchesTheStandardConversionOnRandomBitPatterns) {
  // A fixed seed makes every run use the same samples, so a failure can be repeated.
  std::mt19937_64 random(20240611);
  // Random bits spread over all exponents, so about half the values are tiny and round to zero and
  // many others have dozens or hundreds of digits. Few land near a rounding tie, which is why the
  // second loop follows.
  for (int sample = 0; sample < 20000; ++sample) ExpectSameWholeNumberText(std::bit_cast<double>(random()));
  // Numbers near the whole ones, where the rounding decides.
  std::uniform_real_distribution<double> near(-1e6, 1e6);
  for (int sample = 0; sample < 20000; ++sample) {
    // The remainder less one is -1, 0 or 1, so a whole number such as 12 becomes 11.5, 12 or 12.5.
    // Two samples in three are exact ties, and halves of this size are exact in a double.
    const double value = std::round(near(random)) + (sample % 3 - 1) * 0.5;
    ExpectSameWholeNumberText(value);
  }
}

TEST(WholeNumberToCharsTest, ReportsATooSmallBufferLikeTheStandardConversion) {
  char text[3];
  // Four digits do not fit three characters: the error is value_too_large and the pointer is the
  // end of the buffer.
  const std::to_chars_result got = WholeNumberToChars(text, text + sizeof text, 1234.0);
  EXPECT_EQ(got.ec, std::errc::value_too_large);
  EXPECT_EQ(got.ptr, text + sizeof text);
  // Three digits fill the buffer exactly, which must succeed because no terminator is written.
  EXPECT_EQ(WholeNumberToChars(text, text + sizeof text, 123.0).ptr, text + 3);
}

TEST(DoubleFromCharsTest, MatchesTheStandardConversionOnEdgeCases) {
  // Several rows sit on a rounding border. 2.4703282292062328e-324 is just over half the smallest
  // denormal and rounds up to it, while the text ending in 27 is just under half.
  // 1.7976931348623158e308 still rounds to the largest double, and the one ending in 59 overflows.
  // Others test where reading stops: "0x1" is 0 followed by an unused "x1", and "infin" is "inf"
  // with two letters left over.
  const std::string kCases[] = {"0",
                                "-0",
                                "3.25",
                                "1e-310",
                                "1e-400",
                                "1e400",
                                "-1e400",
                                "0x1",
                                "+1",
                                " 1",
                                "1e",
                                "1e+",
                                "1e+5x",
                                ".",
                                "-",
                                "",
                                ".5",
                                "5.",
                                "1.2.3",
                                "inf",
                                "-infinity",
                                "INFinity",
                                "infin",
                                "nan",
                                "-nan",
                                "nan(abc_1)",
                                "nan(",
                                "nan(a b)",
                                "NaN",
                                "0.0000",
                                "0e999999",
                                "1E5",
                                "4.9406564584124654e-324",
                                "2.4703282292062328e-324",
                                "2.4703282292062327e-324",
                                "1.7976931348623158e308",
                                "1.7976931348623159e308",
                                "0.1000000000000000055511151231257827021181583404541015625",
                                "9007199254740993",
                                "123456789012345678901234567890e-20",
                                "1000000"};
  for (const std::string& text : kCases) ExpectSameParse(text);
}

TEST(DoubleFromCharsTest, MatchesTheStandardConversionOnRandomText) {
  std::mt19937_64 random(7);
  // The shortest text of random doubles, which must come back exactly.
  for (int sample = 0; sample < 20000; ++sample) {
    // The shortest form of a double needs at most 24 characters, so the call cannot run out of
    // room.
    char text[64];
    const double value = std::bit_cast<double>(random());
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, value);
    ExpectSameParse(std::string(text, written.ptr));
  }
  // Random strings from the letters of numbers, mostly malformed.
  constexpr std::string_view kLetters = "0123456789.eE+-infatyINFx()_ ";
  // The distribution includes both its ends, hence the size less one.
  std::uniform_int_distribution<std::size_t> letter(0, kLetters.size() - 1);
  std::uniform_int_distribution<int> length(0, 12);
  for (int sample = 0; sample < 50000; ++sample) {
    std::string text;
    // The length is drawn once, in the loop's initialiser; a draw of 0 tests the empty text.
    for (int count = length(random); count > 0; --count) text += kLetters[letter(random)];
    ExpectSameParse(text);
  }
}

}  // namespace
