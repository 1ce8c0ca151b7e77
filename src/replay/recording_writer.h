#pragma once
// Writes a recording's text (docs/recording.md) as the run goes: the first line, the set-up's
// clock readings, a line for every run of equal passes and one for every check. Text is kept until
// Flush hands it to the sink in whole lines, so a recording cut short ends with a whole pass.

#include <cstddef>
#include <cstdint>
#include <string>

#include "replay/script.h"

namespace replay {

class RecordingWriter {
 public:
  // Takes the text; false when it could not keep it, which stops the recording.
  using Sink = bool (*)(void* context, const char* text, std::size_t size);

  RecordingWriter(Sink sink, void* context);

  void Begin(const RecordedWindow& window, const std::vector<std::uint64_t>& setupReadings);
  // Adds a pass; equal passes in a row are written as one line with their count.
  void AddPass(const Pass& pass);
  // A check after the last pass added.
  void AddCheck(const Check& check);
  // Hands everything added so far to the sink. False once the sink has refused anything.
  bool Flush();
  bool Failed() const { return failed_; }

 private:
  void WritePending();

  Sink sink_;
  void* context_;
  std::string text_;  // lines not yet handed to the sink
  Pass pending_;      // the run of equal passes not yet written
  std::uint64_t pendingCount_ = 0;
  bool failed_ = false;
};

// The text of one event, as a recording and a script hold it.
void AppendEventText(const platform::Event& event, std::string* text);

}  // namespace replay
