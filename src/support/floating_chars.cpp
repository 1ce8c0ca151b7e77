#include "support/floating_chars.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "support/bit_cast.h"

namespace {

// The longest text of a whole double: a sign and the 309 digits of the largest finite value.
constexpr std::size_t kMostChars = 320;
constexpr std::uint32_t kNineDigits = 1000000000;

// The decimal digits of mantissa * 2^shift, most significant first, for a shift from 0 to 971:
// the number is held in 32-bit words, least significant first, and divided by 10^9 over and over
// for nine digits at a time from the bottom.
std::size_t ShiftedWholeDigits(std::uint64_t mantissa, int shift, char* digits) {
  std::uint32_t words[34] = {};
  const int word = shift / 32;
  const int bit = shift % 32;
  const std::uint64_t low = mantissa << bit;
  const std::uint64_t high = bit == 0 ? 0 : mantissa >> (64 - bit);
  words[word] = static_cast<std::uint32_t>(low);
  words[word + 1] = static_cast<std::uint32_t>(low >> 32);
  words[word + 2] = static_cast<std::uint32_t>(high);
  int count = word + 3;
  while (count > 0 && words[count - 1] == 0) --count;

  char reversed[kMostChars];
  std::size_t length = 0;
  while (count > 0) {
    std::uint64_t remainder = 0;
    for (int index = count - 1; index >= 0; --index) {
      const std::uint64_t current = (remainder << 32) | words[index];
      words[index] = static_cast<std::uint32_t>(current / kNineDigits);
      remainder = current % kNineDigits;
    }
    while (count > 0 && words[count - 1] == 0) --count;
    // Nine digits, zeros included, except for the most significant group, which ends at its
    // leading digit.
    for (int place = 0; place < 9; ++place) {
      reversed[length++] = static_cast<char>('0' + remainder % 10);
      remainder /= 10;
      if (count == 0 && remainder == 0) break;
    }
  }
  for (std::size_t index = 0; index < length; ++index) digits[index] = reversed[length - 1 - index];
  return length;
}

// True when the text at `at` begins with the lower-case word, in any case.
bool StartsWithWord(const char* at, const char* last, std::string_view word) {
  if (static_cast<std::size_t>(last - at) < word.size()) return false;
  for (std::size_t index = 0; index < word.size(); ++index) {
    const char letter =
        at[index] >= 'A' && at[index] <= 'Z' ? static_cast<char>(at[index] - 'A' + 'a') : at[index];
    if (letter != word[index]) return false;
  }
  return true;
}

bool IsDigit(char character) { return character >= '0' && character <= '9'; }

bool IsNanCharacter(char character) {
  return IsDigit(character) || (character >= 'a' && character <= 'z') ||
         (character >= 'A' && character <= 'Z') || character == '_';
}

}  // namespace

std::to_chars_result WholeNumberToChars(char* first, char* last, double value) {
  const auto bits = BitCast<std::uint64_t>(value);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  const auto biased = static_cast<int>((bits >> 52) & 0x7FF);
  char text[kMostChars];
  std::size_t length = 0;
  if ((bits >> 63) != 0) text[length++] = '-';
  if (biased == 0x7FF) {
    std::memcpy(text + length, fraction == 0 ? "inf" : "nan", 3);
    length += 3;
  } else {
    // value = mantissa * 2^exponent, subnormals included.
    const std::uint64_t mantissa = biased == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
    const int exponent = (biased == 0 ? 1 : biased) - 1075;
    if (exponent >= 0) {
      length += ShiftedWholeDigits(mantissa, exponent, text + length);
    } else {
      // A fraction part: round to the nearest whole number, ties to the even one. From a shift
      // of 64 on, the value is below 2^-11 and rounds to 0.
      const int shift = -exponent;
      std::uint64_t whole = 0;
      if (shift < 64) {
        whole = mantissa >> shift;
        const std::uint64_t rest = mantissa & ((std::uint64_t{1} << shift) - 1);
        const std::uint64_t half = std::uint64_t{1} << (shift - 1);
        if (rest > half || (rest == half && (whole & 1) != 0)) ++whole;
      }
      length = static_cast<std::size_t>(std::to_chars(text + length, text + sizeof text, whole).ptr - text);
    }
  }
  if (static_cast<std::size_t>(last - first) < length) return {last, std::errc::value_too_large};
  std::memcpy(first, text, length);
  return {first + length, std::errc()};
}

std::from_chars_result DoubleFromChars(const char* first, const char* last, double& value) {
  const char* at = first;
  const bool negative = at != last && *at == '-';
  if (negative) ++at;

  if (StartsWithWord(at, last, "inf")) {
    at += 3;
    if (StartsWithWord(at, last, "inity")) at += 5;
    value = negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    return {at, std::errc()};
  }
  if (StartsWithWord(at, last, "nan")) {
    at += 3;
    // A parenthesised tag of letters, digits and underscores belongs to it; an unclosed one does not.
    if (at != last && *at == '(') {
      const char* close = at + 1;
      while (close != last && IsNanCharacter(*close)) ++close;
      if (close != last && *close == ')') at = close + 1;
    }
    value = negative ? -std::numeric_limits<double>::quiet_NaN() : std::numeric_limits<double>::quiet_NaN();
    return {at, std::errc()};
  }

  // Digits with an optional point, at least one digit in all, then an exponent if digits follow
  // its letter and sign.
  std::size_t digits = 0;
  bool nonzero = false;
  for (bool point = false;; ++at) {
    if (at != last && IsDigit(*at)) {
      ++digits;
      nonzero = nonzero || *at != '0';
    } else if (at != last && *at == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0) return {first, std::errc::invalid_argument};
  if (at != last && (*at == 'e' || *at == 'E')) {
    const char* exponent = at + 1;
    if (exponent != last && (*exponent == '+' || *exponent == '-')) ++exponent;
    if (exponent != last && IsDigit(*exponent)) {
      at = exponent;
      while (at != last && IsDigit(*at)) ++at;
    }
  }

  // The C library's conversion is correctly rounded too; it gets exactly the text found above,
  // and the program never changes the locale, so its decimal point is ".".
  const std::string text(first, at);
  const double parsed = std::strtod(text.c_str(), nullptr);
  if (std::isinf(parsed) || (parsed == 0.0 && nonzero)) return {at, std::errc::result_out_of_range};
  value = parsed;
  return {at, std::errc()};
}
