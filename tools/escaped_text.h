#pragma once
// Text from outside (arguments, file names, script tokens) made safe to print on one line.

#include <string>
#include <string_view>

namespace tools {

// The bytes with every one outside printable ASCII written as \xHH, and a backslash or a double
// quote preceded by a backslash, so a NUL, a newline or a terminal control sequence in the text
// can neither cut a message short nor break it over lines. Text longer than `longest` bytes is
// cut there and ends in "...".
std::string Escaped(std::string_view text, std::size_t longest = 4096);

// The text escaped and in double quotes.
std::string Quoted(std::string_view text, std::size_t longest = 4096);

}  // namespace tools
