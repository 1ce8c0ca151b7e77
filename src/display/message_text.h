#pragma once
// A small growable text on the heap, used by the display set-up to build the text of each
// failure message: a fixed part followed by the failure number in signed decimal.

#include <cstdint>

struct MessageText {
  // An empty text: a one-character buffer holding the terminating zero.
  MessageText();
  ~MessageText();
  MessageText(const MessageText&) = delete;
  MessageText& operator=(const MessageText&) = delete;

  // Replaces the content with a copy of the zero-terminated text.
  void Assign(const char* source);
  // Appends the value written as a signed decimal number, with a leading minus sign when it is
  // negative.
  void AppendInt(std::int32_t value);

  char* text;           // the characters followed by a zero; never null
  std::int32_t length;  // the number of characters, the zero not counted
};
