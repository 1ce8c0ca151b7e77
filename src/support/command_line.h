#pragma once
// Reading a program's command line with the program's own table of options: "--name value" and
// "--name=value" alike, flags that take no value, and "--", after which every word is an argument.
// And the numbers and WxH sizes that options and script tokens hold, each within limits that the
// program names once, so that its help and its errors print the same limits that it applies.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace support {

// The whole numbers from `least` to `most`, both included.
struct NumberRange {
  std::uint64_t least;
  std::uint64_t most;
};

// The range as help and errors print it: "1 to 4".
std::string RangeText(NumberRange range);

// A whole number in decimal digits and nothing else (no sign, no space, no "0x"; a leading zero is
// no octal: "010" is ten), within the range. The value is set only when the text is one.
bool ParseWholeNumber(std::string_view text, NumberRange range, std::uint64_t* value);
bool ParseWholeNumber(std::string_view text, NumberRange range, std::uint32_t* value);

// A number as std::from_chars reads one in the general format ("-" but no "+", an optional point
// and exponent), within the range, which no infinity or NaN is. The value is set only when the
// text is one.
bool ParseDecimal(std::string_view text, NumberRange range, double* value);

// "WxH": two whole numbers joined by a lowercase "x", each within `sides`. The sizes are set only
// when the text is one.
bool ParseSize(std::string_view text, NumberRange sides, std::uint32_t* width, std::uint32_t* height);

// One spelling of an option in a program's table ("--size", "-h"), with the program's own code for
// the option, which its spellings share.
struct OptionSpelling {
  std::string_view name;
  int code;
  bool takesValue;
};

// The option of the table spelled `name` (without "=value"), or null.
const OptionSpelling* FindOption(std::span<const OptionSpelling> options, std::string_view name);

// What the reader found next.
struct CommandLineWord {
  int code = 0;            // an option's code from the table
  std::string_view name;   // an option as it was spelled, without "=value"
  std::string_view value;  // an option's value, or the argument itself
};

// Reads the words of a command line (those after the program's name) from left to right. The
// table and the words must outlive the reader.
class CommandLineReader {
 public:
  enum class Found { kOption, kArgument, kEnd, kMisuse };

  CommandLineReader(std::span<const OptionSpelling> options, std::span<const std::string_view> words)
      : options_(options), words_(words) {}

  // The next option with its value, or the next argument: a word that does not begin with "-", a
  // lone "-", or any word after "--". kMisuse, with one printable line in `error`, for an option
  // that is not in the table (a flag with "=value" among them) and for an option without its value.
  // An option's value is the rest of its word after "=", else the next word, whatever it holds.
  Found Next(CommandLineWord* word, std::string* error);

 private:
  std::span<const OptionSpelling> options_;
  std::span<const std::string_view> words_;
  std::size_t next_ = 0;
  bool optionsEnded_ = false;
};

// The complaint about an argument where a program takes none: `unexpected argument "x"`.
std::string UnexpectedArgument(std::string_view argument);

// The complaint about an option's value: `bad value "v" for --name: ` and the advice.
std::string BadValue(std::string_view option, std::string_view value, std::string_view advice);

}  // namespace support
