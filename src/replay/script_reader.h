#pragma once
// Reads the text of scripts and recordings (docs/recording.md) into a Script: as a stream, a
// line at a time, refusing with one line whatever it cannot take.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/seam/backend.h"
#include "replay/script.h"
#include "support/command_line.h"

namespace replay {

// The first word of a recording's first line, and the version of the format that is read.
inline constexpr std::string_view kRecordingName = "quorvane3-recording";
inline constexpr std::uint32_t kRecordingVersion = 1;

// A recording's clock makes at most this many counts a second: the demo takes the frequency as a
// signed 64-bit number, and turns a count below it into milliseconds by multiplying it by 1000.
inline constexpr std::uint64_t kFastestClock = 1'000'000'000'000'000;

// The sides of a size:WxH, and of the capture tool's --size alike.
inline constexpr support::NumberRange kSides{0, platform::kLargestClientSide};

// A display depth, a recording's depth:N and the capture tool's --depth alike: 8, 16, 24 or 32 bits
// per pixel. Sets the depth only when the text is one.
bool ParseDepth(std::string_view text, std::uint32_t* bitsPerPixel);

class ScriptReader {
 public:
  explicit ScriptReader(Script* script) : script_(script) {}

  // Reads the file and appends it to the script. Refused, with one line naming the file, when it
  // is not a readable regular file, when it brings the bytes read by this reader above
  // kLargestScriptBytes, when a recording's first line is wrong, when a token is unknown or
  // malformed or a number out of its range, when the passes add up to more than kMostPasses, or
  // when a recording would be read together with anything else. A FIFO or a device is refused
  // without being opened. A recording whose last line was cut off is read up to its last whole
  // line, and Note() says so.
  bool Read(const std::string& path, std::string* error);

  // The file's bytes, as Read takes them and refuses what it refuses of the file itself; nothing
  // is read into the script.
  bool ReadFileText(const std::string& path, std::string* text, std::string* error) const;

  // Reads text as the file `name` would be read; Read calls it with the file's bytes.
  bool ReadText(std::string_view name, std::string_view text, std::string* error);

  // One line on what was left out of the last file read, or empty.
  const std::string& Note() const { return note_; }

 private:
  bool TakeLine(std::string_view line);
  bool TakeHeader(std::string_view line);
  bool TakeToken(std::string_view token);
  bool TakePass(std::string_view token, std::uint64_t count);
  // The pass's events and readings, into the pass that the script is given; false, with the
  // problem, for a token that is refused.
  bool TakeParts(std::string_view token, std::uint64_t count);
  // Appends the comma-separated readings to `readings`, or to the script's pass when that is null,
  // adding them up into `advance`, which with the counter so far must stay below the counter's end.
  bool TakeReadings(std::string_view list, std::vector<std::uint64_t>* readings, std::uint64_t* advance);

  Script* script_;
  std::uint64_t bytesRead_ = 0;
  std::uint32_t filesRead_ = 0;
  bool firstFile_ = true;
  std::uint64_t lineNumber_ = 0;
  std::uint64_t clock_ = 0;  // the counter's value after the readings taken so far
  std::string problem_;      // why the last line was refused
  std::string note_;
  std::string shown_;  // the file's name as messages show it
};

}  // namespace replay
