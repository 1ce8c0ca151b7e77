/*
 * Escapes text for one-line messages; quoting and full paths both go through the same byte loop.
 */
#include "support/printable_text.h"

#include <unistd.h>

#include <climits>

namespace support {

std::string PrintableText(std::string_view text, std::size_t longest) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const bool cut = text.size() > longest;
  // Cuts before escaping, so the result can reach four times `longest` plus three bytes.
  if (cut) text = text.substr(0, longest);
  std::string printable;
  printable.reserve(text.size() + 3);
  for (const char character : text) {
    // Unsigned, or bytes from 0x80 up could turn negative and index kHex out of range.
    const auto byte = static_cast<unsigned char>(character);
    if (byte == '\\' || byte == '"') {
      printable += '\\';
      printable += character;
    } else if (byte >= 0x20 && byte < 0x7F) {
      printable += character;
    } else {
      printable += "\\x";
      printable += kHex[byte >> 4];
      printable += kHex[byte & 0xF];
    }
  }
  if (cut) printable += "...";
  return printable;
}

std::string Quoted(std::string_view text, std::size_t longest) {
  return '"' + PrintableText(text, longest) + '"';
}

std::string PrintableFullPath(const char* name) {
  // A null name counts as empty and normally yields the working directory with a slash.
  const std::string_view given = name != nullptr ? name : "";
  if (given.starts_with('/')) return PrintableText(given);
  char directory[PATH_MAX];
  if (getcwd(directory, sizeof directory) == nullptr) return PrintableText(given);
  std::string full = directory;
  // The root directory already ends in one.
  if (!full.ends_with('/')) full += '/';
  full += given;
  return PrintableText(full);
}

}  // namespace support
