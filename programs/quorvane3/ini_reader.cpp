/*
 * Splits a text into lines, classifies each one that is neither blank nor a comment, and passes it
 * to the callback. A bad line is passed on too, with its reason, and reading continues after it.
 * Nothing is copied, so a name or value is valid only as long as the text.
 */
#include "programs/quorvane3/ini_reader.h"

#include <algorithm>

namespace demo {

namespace {

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") + 1 - first);
}

IniLine ReadLine(std::string_view line, std::size_t number) {
  IniLine read;
  read.number = number;
  if (line.size() > kLongestIniLine) {
    read.why = "the line is too long";
    return read;
  }
  if (line.front() == '[') {
    // A lone "[" fails here, so the line holds at least two characters when size() - 2 is taken
    // below.
    if (line.back() != ']') {
      read.why = "a section's name ends in ']'";
      return read;
    }
    read.name = Trimmed(line.substr(1, line.size() - 2));
    if (read.name.empty()) {
      read.why = "the section has no name";
      return read;
    }
    read.kind = IniLine::Kind::kSection;
    return read;
  }
  // The first '=' splits the line: "a = b=c" gives the value "b=c". An empty value is accepted.
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) {
    read.why = "give name = value";
    return read;
  }
  read.name = Trimmed(line.substr(0, equals));
  read.value = Trimmed(line.substr(equals + 1));
  if (read.name.empty()) {
    read.why = "the line has no name before '='";
    return read;
  }
  read.kind = IniLine::Kind::kEntry;
  return read;
}

}  // namespace

void ReadIniLines(std::string_view text, const std::function<void(const IniLine&)>& take) {
  std::size_t number = 0;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    // The last line may lack a newline; the clamp then removes just what is left.
    text.remove_prefix(std::min(end + 1, text.size()));
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = Trimmed(line);
    if (line.empty() || line.front() == '#' || line.front() == ';') continue;
    take(ReadLine(line, number));
  }
}

}  // namespace demo
