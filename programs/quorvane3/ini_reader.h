#pragma once
// The lines of a small INI file: "[section]" headers, "name = value" entries, and comments (lines
// starting with "#" or ";") and blank lines, which say nothing. Names and values are trimmed of
// spaces and tabs; a line may end in "\r\n".

#include <cstddef>
#include <functional>
#include <string_view>

namespace demo {

struct IniLine {
  enum class Kind { kSection, kEntry, kBad };
  Kind kind = Kind::kBad;
  std::size_t number = 0;  // from 1
  std::string_view name;   // the section's or the entry's
  std::string_view value;  // the entry's
  std::string_view why;    // for a bad line: why, in a few words
};

// The longest line read; a longer one is bad.
inline constexpr std::size_t kLongestIniLine = 4096;

// Calls `take` for each header, entry and bad line of `text`, in order. The views point into
// `text`.
void ReadIniLines(std::string_view text, const std::function<void(const IniLine&)>& take);

}  // namespace demo
