#include "display/message_text.h"

#include <cstring>

namespace {

// Writes the value in radix 10 into the buffer, with a minus sign when it is negative, and
// returns the number of characters written (the terminating zero not counted). The magnitude is
// taken in 64 bits, so the most negative 32-bit value is written correctly too.
std::int32_t FormatSignedDecimal(std::int32_t value, char* buffer) {
  char reversed[16];
  std::int32_t count = 0;
  std::int64_t magnitude = value;
  if (magnitude < 0) magnitude = -magnitude;
  do {
    reversed[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);

  std::int32_t length = 0;
  if (value < 0) buffer[length++] = '-';
  while (count > 0) buffer[length++] = reversed[--count];
  buffer[length] = '\0';
  return length;
}

}  // namespace

MessageText::MessageText() : text(new char[1]), length(0) { text[0] = '\0'; }

MessageText::~MessageText() { delete[] text; }

void MessageText::Assign(const char* source) {
  const std::size_t count = std::strlen(source);
  // The copy is made before the old buffer goes, so that assigning the text's own content works.
  char* copy = new char[count + 1];
  std::memcpy(copy, source, count + 1);
  delete[] text;
  text = copy;
  length = static_cast<std::int32_t>(count);
}

void MessageText::AppendInt(std::int32_t value) {
  char digits[52];
  const std::int32_t digitCount = FormatSignedDecimal(value, digits);
  char* grown = new char[static_cast<std::size_t>(length) + static_cast<std::size_t>(digitCount) + 1];
  std::memcpy(grown, text, static_cast<std::size_t>(length));
  std::memcpy(grown + length, digits, static_cast<std::size_t>(digitCount) + 1);
  delete[] text;
  text = grown;
  length += digitCount;
}
