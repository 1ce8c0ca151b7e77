/*
 * Drives the command-line reader and the number, decimal and size parsers through tables that pair
 * an input with its expected outcome. ReadAll runs one CommandLineReader to its end and flattens
 * what it finds into a single string, so one comparison covers the order, codes, names, values and
 * errors of a whole command line. The table-driven parser tests preset their outputs to 77 before
 * the call, which shows both whether a text was accepted and whether a refusal left the output
 * alone.
 */
#include "support/command_line.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace {

using support::CommandLineReader;
using support::NumberRange;

// The expected strings hold these codes as numbers, kSize as 0 up to kHelp as 3, so reordering the
// enumerators breaks the table below.
enum Code { kSize, kScale, kState, kHelp };

// The last field tells whether the option takes a value. "-h" and "--help" share a code, so only
// the printed name tells them apart.
constexpr support::OptionSpelling kOptions[] = {
    {"--size", kSize, true}, {"--scale", kScale, true}, {"--state", kState, false},
    {"-h", kHelp, false},    {"--help", kHelp, false},
};

// Everything the reader finds, one item after the other: "option CODE NAME=VALUE", "argument
// VALUE", then "end" or "misuse: ERROR".
std::string ReadAll(const std::vector<std::string_view>& words) {
  // One reader serves the whole loop, because each Next call carries on after the words that the
  // previous call used.
  CommandLineReader reader(kOptions, words);
  std::string found;
  // Only kEnd and kMisuse leave the loop. Items found before a misuse stay in the string:
  // "--state" followed by a bare "--scale" gives "option 2 --state=; misuse: --scale needs a
  // value".
  for (;;) {
    // Declared inside the loop so that a value or error left from one item cannot show up in the
    // next.
    support::CommandLineWord word;
    std::string error;
    switch (reader.Next(&word, &error)) {
      case CommandLineReader::Found::kOption:
        // The "=" is printed even for a flag, so an empty value and no value look the same here;
        // the code tells which kind of option it was.
        found += "option " + std::to_string(word.code) + " " + std::string(word.name) + "=" +
                 std::string(word.value) + "; ";
        break;
      case CommandLineReader::Found::kArgument:
        found += "argument " + std::string(word.value) + "; ";
        break;
      case CommandLineReader::Found::kEnd:
        return found + "end";
      case CommandLineReader::Found::kMisuse:
        return found + "misuse: " + error;
    }
  }
}

TEST(CommandLineReaderTest, ReadsOptionsValuesArgumentsAndMisuses) {
  struct Case {
    std::vector<std::string_view> words;
    std::string found;
  };
  // A value runs from the first "=" to the end of the word, so "--size=a=b" yields "a=b". Without
  // "=", an option that needs a value takes the next word whatever it looks like: in {"--scale",
  // "--"} the "--" is the value and does not end the options.
  const Case cases[] = {
      {{}, "end"},
      // Both spellings of a value, and a value that looks like an option.
      {{"--size", "800x600"}, "option 0 --size=800x600; end"},
      {{"--size=800x600"}, "option 0 --size=800x600; end"},
      {{"--size=a=b"}, "option 0 --size=a=b; end"},
      {{"--scale="}, "option 1 --scale=; end"},
      {{"--scale", ""}, "option 1 --scale=; end"},
      {{"--size", "--help"}, "option 0 --size=--help; end"},
      {{"--scale", "-1"}, "option 1 --scale=-1; end"},
      {{"--scale", "--"}, "option 1 --scale=--; end"},
      // Flags, which refuse a value.
      {{"--state", "-h", "--help"}, "option 2 --state=; option 3 -h=; option 3 --help=; end"},
      {{"--state=1"}, "misuse: unknown option \"--state=1\""},
      {{"--state="}, "misuse: unknown option \"--state=\""},
      {{"-h=yes"}, "misuse: unknown option \"-h=yes\""},
      // A missing value.
      {{"--size"}, "misuse: --size needs a value"},
      {{"--state", "--scale"}, "option 2 --state=; misuse: --scale needs a value"},
      // Unknown options are named whole, printably; a near miss is no match.
      {{"--bogus"}, "misuse: unknown option \"--bogus\""},
      {{"--bogus=1"}, "misuse: unknown option \"--bogus=1\""},
      {{"--siz", "1x1"}, "misuse: unknown option \"--siz\""},
      {{"--sizes", "1x1"}, "misuse: unknown option \"--sizes\""},
      {{"-x"}, "misuse: unknown option \"-x\""},
      {{"--=1"}, "misuse: unknown option \"--=1\""},
      {{"---"}, "misuse: unknown option \"---\""},
      {{"--sc\x1B[2Jale\n"}, "misuse: unknown option \"--sc\\x1B[2Jale\\x0A\""},
      // Arguments, and "--", after which every word is one.
      {{"tiles.bmp", "-"}, "argument tiles.bmp; argument -; end"},
      {{""}, "argument ; end"},
      {{" --size"}, "argument  --size; end"},
      {{"--"}, "end"},
      {{"--", "--size", "--", "-h"}, "argument --size; argument --; argument -h; end"},
      {{"--scale", "2", "--", "x"}, "option 1 --scale=2; argument x; end"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(::testing::PrintToString(test.words));
    EXPECT_EQ(ReadAll(test.words), test.found);
  }
}

TEST(CommandLineReaderTest, MisusesInTheProgramsWording) {
  // The two bytes of the accented letter are escaped one by one, so the message is plain ASCII
  // whatever the argument holds.
  EXPECT_EQ(support::UnexpectedArgument("caf\xC3\xA9"), "unexpected argument \"caf\\xC3\\xA9\"");
  EXPECT_EQ(support::BadValue("--scale", "5\n", "give a whole number from 1 to 4"),
            "bad value \"5\\x0A\" for --scale: give a whole number from 1 to 4");
}

// Both limits are kept in 64 bits so that they fit a NumberRange and compare with parsed values
// without narrowing.
constexpr std::uint64_t kMost64 = std::numeric_limits<std::uint64_t>::max();
constexpr std::uint64_t kMost32 = std::numeric_limits<std::uint32_t>::max();

TEST(CommandLineNumbersTest, WholeNumbersAreDecimalDigitsWithinTheirRange) {
  struct Case {
    // A view with its own length lets a row hold a zero byte: the text "1\0" of length 2 must be
    // refused, not read as "1".
    std::string_view text;
    NumberRange range;
    bool taken;
    // Compared only when taken is true; refused rows carry 0 as filler.
    std::uint64_t value;
  };
  // Both ends of a range belong to it: {1, 4} takes 1 and 4 and refuses 0 and 5. The text
  // 18446744073709551616 is one more than 64 bits hold and would wrap to 0, which lies inside its
  // range, so overflow has to be noticed while reading and not by the range check.
  const Case cases[] = {
      {"0", {0, 10}, true, 0},
      {"10", {0, 10}, true, 10},
      {"11", {0, 10}, false, 0},
      {"0", {1, 4}, false, 0},
      {"1", {1, 4}, true, 1},
      {"4", {1, 4}, true, 4},
      {"5", {1, 4}, false, 0},
      {"010", {0, 100}, true, 10},  // a leading zero is no octal
      {"0x10", {0, 100}, false, 0},
      {"0X10", {0, 100}, false, 0},
      {"1e2", {0, 1000}, false, 0},
      {"2.0", {0, 10}, false, 0},
      {"", {0, 10}, false, 0},
      {"+1", {0, 10}, false, 0},
      {"-1", {0, 10}, false, 0},
      {"-0", {0, 10}, false, 0},
      {" 1", {0, 10}, false, 0},
      {"1 ", {0, 10}, false, 0},
      {"1\n", {0, 10}, false, 0},
      {std::string_view("1\0", 2), {0, 10}, false, 0},
      {"\xD9\xA1", {0, 10}, false, 0},  // a digit of another script
      {"18446744073709551615", {0, kMost64}, true, kMost64},
      {"18446744073709551616", {0, kMost64}, false, 0},
      {"99999999999999999999999", {0, kMost64}, false, 0},
      {"1099511627776", {1, std::uint64_t{1} << 40}, true, std::uint64_t{1} << 40},
      {"1099511627777", {1, std::uint64_t{1} << 40}, false, 0},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(test.text)));
    // No row expects 77, so an untouched output cannot pass for a parsed one.
    std::uint64_t value = 77;
    EXPECT_EQ(support::ParseWholeNumber(test.text, test.range, &value), test.taken);
    EXPECT_EQ(value, test.taken ? test.value : 77u) << "a refused text leaves the value alone";
  }
}

TEST(CommandLineNumbersTest, AThirtyTwoBitValueRefusesWhatDoesNotFitWhateverTheRange) {
  std::uint32_t value = 77;
  // The range allows every 64-bit number, so the refusals below can come only from the width of
  // the output. Cut to 32 bits, 4294967296 would be 0.
  EXPECT_TRUE(support::ParseWholeNumber("4294967295", {0, kMost64}, &value));
  EXPECT_EQ(value, kMost32);
  EXPECT_FALSE(support::ParseWholeNumber("4294967296", {0, kMost64}, &value));
  EXPECT_FALSE(support::ParseWholeNumber("99999999999", {0, kMost64}, &value));
  // Still the number from the first call: neither refusal wrote to it.
  EXPECT_EQ(value, kMost32);
}

TEST(CommandLineNumbersTest, DecimalsAreReadExactlyWithinTheirRange) {
  constexpr NumberRange kMilliseconds{0, 1'000'000};
  struct Case {
    std::string_view text;
    bool taken;
    double value;
  };
  // Near 1000000 neighbouring doubles lie about 1.2e-10 apart, so an excess of 1e-11 rounds away
  // and the text is accepted, while an excess of 0.001 survives and is refused. "-0" passes
  // because negative zero is not less than 0.
  const Case cases[] = {
      {"0", true, 0.0},
      {"3.25", true, 3.25},
      {"0.1", true, 0.1},
      {".5", true, 0.5},
      {"5.", true, 5.0},
      {"1e3", true, 1000.0},
      {"1000000", true, 1e6},
      {"1000000.00000000001", true, 1e6},  // rounds to the limit itself
      {"1000000.001", false, 0},
      {"1e7", false, 0},
      {"-0", true, -0.0},
      {"-1", false, 0},
      {"-0.001", false, 0},
      {"+1", false, 0},
      {" 1", false, 0},
      {"1 ", false, 0},
      {"", false, 0},
      {"1,5", false, 0},
      {"0x10", false, 0},
      {"inf", false, 0},
      {"-inf", false, 0},
      {"nan", false, 0},
      {"1e400", false, 0},
      {"1e-400", false, 0},  // underflows
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(test.text)));
    double value = 77;
    EXPECT_EQ(support::ParseDecimal(test.text, kMilliseconds, &value), test.taken);
    // Compared exactly, not within a tolerance, so the parser must arrive at the same double as
    // the compiler does for the literal in the table.
    EXPECT_EQ(value, test.taken ? test.value : 77.0);
  }
}

TEST(CommandLineNumbersTest, SizesAreTwoSidesWithinTheirRange) {
  constexpr NumberRange kFromOne{1, 16384};
  constexpr NumberRange kFromZero{0, 16384};
  struct Case {
    std::string_view text;
    NumberRange sides;
    bool taken;
    std::uint32_t width;
    std::uint32_t height;
  };
  // "0x600" is width 0 and height 600, never a hexadecimal number, so the lower limit alone
  // decides whether it is taken. The last row widens the range to 64 bits to show that a side must
  // also fit its 32-bit output.
  const Case cases[] = {
      {"800x600", kFromOne, true, 800, 600},
      {"1x16384", kFromOne, true, 1, 16384},
      {"16384x1", kFromOne, true, 16384, 1},
      {"16385x1", kFromOne, false, 0, 0},
      {"1x16385", kFromOne, false, 0, 0},
      {"0x0", kFromOne, false, 0, 0},
      {"0x600", kFromOne, false, 0, 0},
      {"0x0", kFromZero, true, 0, 0},
      {"0x600", kFromZero, true, 0, 600},
      {"0x10x10", kFromZero, false, 0, 0},
      {"800X600", kFromOne, false, 0, 0},
      {"800*600", kFromOne, false, 0, 0},
      {"800", kFromOne, false, 0, 0},
      {"800x", kFromOne, false, 0, 0},
      {"x600", kFromOne, false, 0, 0},
      {"x", kFromOne, false, 0, 0},
      {"", kFromOne, false, 0, 0},
      {"+800x600", kFromOne, false, 0, 0},
      {"800x-600", kFromOne, false, 0, 0},
      {"800 x 600", kFromOne, false, 0, 0},
      {"800x600 ", kFromOne, false, 0, 0},
      {"0800x0600", kFromOne, true, 800, 600},
      {"99999999999x1", kFromOne, false, 0, 0},
      {"4294967297x1", {0, kMost64}, false, 0, 0},  // would wrap to 1 in 32 bits
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(test.text)));
    // Both outputs are watched because a good width can precede a bad height: "1x16385" must leave
    // the width at 77 too, so nothing may be stored before both sides are accepted.
    std::uint32_t width = 77;
    std::uint32_t height = 77;
    EXPECT_EQ(support::ParseSize(test.text, test.sides, &width, &height), test.taken);
    EXPECT_EQ(width, test.taken ? test.width : 77u);
    EXPECT_EQ(height, test.taken ? test.height : 77u);
  }
}

}  // namespace
