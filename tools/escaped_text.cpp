/*
 * Escapes a string in one pass over its bytes, and builds the quoted form on top of that.
 */
#include "tools/escaped_text.h"

namespace tools {

std::string Escaped(std::string_view text, std::size_t longest) {
  static constexpr char kHex[] = "0123456789abcdef";
  const bool cut = text.size() > longest;
  // The cut counts input bytes, before escaping, so the result can be up to four times as long:
  // one newline becomes \x0a.
  if (cut) text = text.substr(0, longest);
  std::string escaped;
  escaped.reserve(text.size() + 3);
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '\\' || byte == '"') {
      escaped += '\\';
      escaped += c;
    } else if (byte < 0x20 || byte > 0x7E) {
      escaped += "\\x";
      escaped += kHex[byte >> 4];
      escaped += kHex[byte & 0xF];
    } else {
      escaped += c;
    }
  }
  if (cut) escaped += "...";
  return escaped;
}

std::string Quoted(std::string_view text, std::size_t longest) { return '"' + Escaped(text, longest) + '"'; }

}  // namespace tools
