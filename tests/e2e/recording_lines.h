#pragma once
// A recording's text as the end-to-end tests read it: its lines after the first two, each with the
// pass that it ends, and whether a line holds an event.

#include <cstdint>
#include <string>
#include <vector>

namespace e2e {

// A line of a recording after its first two, with the number of passes up to and including it
// (for a check, the pass that it follows).
struct RecordingLine {
  std::string text;
  std::uint64_t pass = 0;
  bool check = false;
};

std::vector<RecordingLine> PassLines(const std::string& recording);

// Whether the line holds the event (such as "+left" or "size:450x350") as one of its parts.
bool HoldsEvent(const std::string& line, const std::string& event);

}  // namespace e2e
