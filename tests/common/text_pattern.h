#pragma once

// A POSIX extended regular expression for what the programs print, matched by the C library
// (regcomp and regexec). <regex> would do the same and cost seconds of compiling in every file that
// uses it, more under the sanitizers. '.' and bracket lists never match a newline, and '^' and '$'
// also match at the ends of lines.

#include <regex.h>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace test_support {

class TextPattern {
 public:
  explicit TextPattern(const std::string& extended) {
    const int failed = regcomp(&compiled_, extended.c_str(), REG_EXTENDED | REG_NEWLINE);
    if (failed != 0) {
      char reason[256];
      regerror(failed, &compiled_, reason, sizeof reason);
      throw std::invalid_argument("bad pattern " + extended + ": " + reason);
    }
  }
  ~TextPattern() { regfree(&compiled_); }
  TextPattern(const TextPattern&) = delete;
  TextPattern& operator=(const TextPattern&) = delete;

  // Whether a part of the text matches; the first match's groups (0 the whole match, an unmatched
  // group empty) go into `groups` when given.
  bool Finds(const std::string& text, std::vector<std::string>* groups = nullptr) const {
    return Match(text, false, groups);
  }

  // Whether the whole text matches, with its groups as for Finds.
  bool Matches(const std::string& text, std::vector<std::string>* groups = nullptr) const {
    return Match(text, true, groups);
  }

 private:
  bool Match(const std::string& text, bool whole, std::vector<std::string>* groups) const {
    std::vector<regmatch_t> found(compiled_.re_nsub + 1);
    if (regexec(&compiled_, text.c_str(), found.size(), found.data(), 0) != 0) return false;
    // The leftmost match is the longest that starts there, so a whole match is found if any is.
    if (whole && (found[0].rm_so != 0 || static_cast<std::size_t>(found[0].rm_eo) != text.size()))
      return false;
    if (groups != nullptr) {
      groups->clear();
      for (const regmatch_t& group : found) {
        groups->push_back(group.rm_so < 0 ? std::string()
                                          : text.substr(static_cast<std::size_t>(group.rm_so),
                                                        static_cast<std::size_t>(group.rm_eo - group.rm_so)));
      }
    }
    return true;
  }

  regex_t compiled_;
};

}  // namespace test_support
