/*
 * Numbers a recording's lines by a running total of passes, and searches single lines for events
 * by pattern.
 */
#include "recording_lines.h"

#include <sstream>

#include "text_pattern.h"

namespace e2e {

std::vector<RecordingLine> PassLines(const std::string& recording) {
  std::vector<RecordingLine> lines;
  std::istringstream in(recording);
  std::string text;
  std::getline(in, text);  // the first line
  std::getline(in, text);  // the set-up's clock readings
  std::uint64_t pass = 0;
  const test_support::TextPattern repeated("^([0-9]+)\\*");
  while (std::getline(in, text)) {
    RecordingLine line{text, pass, text.starts_with("check:")};
    if (!line.check) {
      std::vector<std::string> count;
      // A leading count adds that many passes, otherwise one: "show;", "3*", "+left;" end passes
      // 1, 4, 5.
      pass += repeated.Finds(text, &count) ? std::stoull(count[1]) : 1;
      line.pass = pass;
    }
    lines.push_back(line);
  }
  return lines;
}

bool HoldsEvent(const std::string& line, const std::string& event) {
  std::string escaped;
  for (const char c : event) {
    if (c == '+' || c == '~') escaped += '\\';
    escaped += c;
  }
  // Delimiters on both sides keep "+left" from matching inside a longer part.
  return test_support::TextPattern("(^|[;*])" + escaped + "(;|$)").Finds(line);
}

}  // namespace e2e
