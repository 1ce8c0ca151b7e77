/*
 * Turns text into bounded numbers and sizes, and splits a command line into options and arguments.
 * The parsers work in locals and write the result out only after the checks pass, so a refusal
 * leaves the caller's old value. The 32-bit and WxH parsers both rest on the 64-bit one. The
 * reader keeps its place in the words between calls and looks up each option's spelling in the
 * program's table.
 */
#include "support/command_line.h"

#include <charconv>
#include <limits>

#include "support/floating_chars.h"
#include "support/printable_text.h"

namespace support {

std::string RangeText(NumberRange range) {
  return std::to_string(range.least) + " to " + std::to_string(range.most);
}

bool ParseWholeNumber(std::string_view text, NumberRange range, std::uint64_t* value) {
  // For an unsigned number std::from_chars takes decimal digits only: no sign, space or prefix.
  std::uint64_t number = 0;
  const char* last = text.data() + text.size();
  const auto [end, status] = std::from_chars(text.data(), last, number);
  // Comparing end with last refuses trailing text: "12ab" parses as 12 but stops at the "a". Empty
  // text and numbers beyond 64 bits fail through status.
  if (status != std::errc() || end != last || number < range.least || number > range.most) return false;
  *value = number;
  return true;
}

bool ParseWholeNumber(std::string_view text, NumberRange range, std::uint32_t* value) {
  std::uint64_t number = 0;
  // The range may reach past 32 bits: without the second test, 4294967296 would be cast to 0.
  if (!ParseWholeNumber(text, range, &number) || number > std::numeric_limits<std::uint32_t>::max())
    return false;
  *value = static_cast<std::uint32_t>(number);
  return true;
}

// The limits are compared as doubles, so one above 2^53 may be rounded.
bool ParseDecimal(std::string_view text, NumberRange range, double* value) {
  if (text.empty()) return false;
  double number = 0;
  const char* last = text.data() + text.size();
  const auto [end, status] = DoubleFromChars(text.data(), last, number);
  // Written so that NaN, which compares false with everything, is outside every range.
  if (status != std::errc() || end != last ||
      !(number >= static_cast<double>(range.least) && number <= static_cast<double>(range.most))) {
    return false;
  }
  *value = number;
  return true;
}

bool ParseSize(std::string_view text, NumberRange sides, std::uint32_t* width, std::uint32_t* height) {
  // Splits at the first "x": "1x2x3" leaves "2x3" as the height, which is refused.
  const std::size_t x = text.find('x');
  if (x == std::string_view::npos) return false;
  std::uint32_t w = 0;
  std::uint32_t h = 0;
  if (!ParseWholeNumber(text.substr(0, x), sides, &w) || !ParseWholeNumber(text.substr(x + 1), sides, &h))
    return false;
  *width = w;
  *height = h;
  return true;
}

CommandLineReader::Found CommandLineReader::Next(CommandLineWord* word, std::string* error) {
  if (next_ == words_.size()) return Found::kEnd;
  const std::string_view text = words_[next_++];
  if (!optionsEnded_ && text == "--") {
    optionsEnded_ = true;
    // Goes one call deep at most: with optionsEnded_ set, a second "--" is an argument.
    return Next(word, error);
  }
  if (optionsEnded_ || !text.starts_with('-') || text == "-") {
    *word = CommandLineWord{.code = 0, .name = {}, .value = text};
    return Found::kArgument;
  }

  // Only the first "=" splits, so "--a=b=c" has the value "b=c".
  const std::size_t equals = text.find('=');
  const std::string_view name = text.substr(0, equals);
  const OptionSpelling* option = FindOption(options_, name);
  // A flag refuses a value.
  if (option == nullptr || (!option->takesValue && equals != std::string_view::npos)) {
    *error = "unknown option " + Quoted(text);
    return Found::kMisuse;
  }
  if (!option->takesValue) {
    *word = CommandLineWord{.code = option->code, .name = name, .value = {}};
    return Found::kOption;
  }
  if (equals != std::string_view::npos) {
    *word = CommandLineWord{.code = option->code, .name = name, .value = text.substr(equals + 1)};
    return Found::kOption;
  }
  // next_ already stands past the option, at the word that would be its value.
  if (next_ == words_.size()) {
    *error = std::string(name) + " needs a value";
    return Found::kMisuse;
  }
  *word = CommandLineWord{.code = option->code, .name = name, .value = words_[next_++]};
  return Found::kOption;
}

const OptionSpelling* FindOption(std::span<const OptionSpelling> options, std::string_view name) {
  // The first match wins, and the pointer returned points into the caller's table.
  for (const OptionSpelling& option : options)
    if (option.name == name) return &option;
  return nullptr;
}

std::string UnexpectedArgument(std::string_view argument) {
  return "unexpected argument " + Quoted(argument);
}

std::string BadValue(std::string_view option, std::string_view value, std::string_view advice) {
  return "bad value " + Quoted(value) + " for " + std::string(option) + ": " + std::string(advice);
}

}  // namespace support
