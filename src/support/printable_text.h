#pragma once
// Text from outside (arguments, file names, script tokens, library messages) in the form in which
// a one-line message shows it.

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

namespace support {

// The bytes with everything outside printable ASCII written as \xHH, and a backslash or a double
// quote preceded by a backslash, so that a NUL, a newline or a terminal control sequence in the
// text can neither cut the message short, break it over lines nor hide what it holds. Text longer
// than `longest` bytes is cut there and ends in "...".
std::string PrintableText(std::string_view text,
                          std::size_t longest = std::numeric_limits<std::size_t>::max());

// The printable text in double quotes.
std::string Quoted(std::string_view text, std::size_t longest = std::numeric_limits<std::size_t>::max());

// The file name as a message shows it: absolute (a relative name joined to the working
// directory, which is where it was looked up) and printable. When the working directory cannot
// be read, the name as it was given.
std::string PrintableFullPath(const char* name);

}  // namespace support
