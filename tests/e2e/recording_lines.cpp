#include "recording_lines.h"

#include <regex>
#include <sstream>

namespace e2e {

std::vector<RecordingLine> PassLines(const std::string& recording) {
  std::vector<RecordingLine> lines;
  std::istringstream in(recording);
  std::string text;
  std::getline(in, text);  // the first line
  std::getline(in, text);  // the set-up's clock readings
  std::uint64_t pass = 0;
  const std::regex repeated("^([0-9]+)\\*");
  while (std::getline(in, text)) {
    RecordingLine line{text, pass, text.starts_with("check:")};
    if (!line.check) {
      std::smatch count;
      pass += std::regex_search(text, count, repeated) ? std::stoull(count[1]) : 1;
      line.pass = pass;
    }
    lines.push_back(line);
  }
  return lines;
}

bool HoldsEvent(const std::string& line, const std::string& event) {
  const std::regex part("(^|[;*])" + std::regex_replace(event, std::regex("[+~]"), "\\$&") + "(;|$)");
  return std::regex_search(line, part);
}

}  // namespace e2e
