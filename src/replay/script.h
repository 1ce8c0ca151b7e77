#pragma once
// The capture tool's input script: what the window system delivers in each pass of the main loop.
//
// A script file holds whitespace-separated tokens, one per pass: "." nothing; "+left" "+up"
// "+right" "+down" "+esc" a key press and "-left" ... "-esc" its release; "+key:N" / "-key:N" any
// virtual-key code from 0 to 255; "close"; "size:WxH" a resize; "N*TOKEN" the token N times.
//
// It is read as a stream and kept in a compact form: every run of equal passes as a few bytes,
// so "100000*." and a hundred thousand "." tokens cost the same, and the script never takes more
// memory than its file's size.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backends/backend.h"

namespace replay {

// The most passes a script may describe in all.
inline constexpr std::uint64_t kMostPasses = std::uint64_t{1} << 40;
// The largest script, in bytes, of all --input files together.
inline constexpr std::uint64_t kLargestScriptBytes = std::uint64_t{64} << 20;

// What happens in one pass.
struct Step {
  enum class Kind : std::uint8_t { kNothing, kKeyDown, kKeyUp, kClose, kResize };
  Kind kind = Kind::kNothing;
  std::uint32_t key = 0;  // a virtual-key code, 0 to 255, for the key events
  std::uint32_t width = 0;
  std::uint32_t height = 0;

  bool operator==(const Step&) const = default;
};

// The event that the window system delivers for the step; false for kNothing.
bool EventOf(const Step& step, platform::Event* event);

// "WxH", each side from 0 to platform::kLargestClientSide, for --size and size:WxH alike.
bool ParseSize(std::string_view text, std::uint32_t* width, std::uint32_t* height);

class Script {
 public:
  // Appends `count` passes of the step, lengthening the last run when it holds the same step.
  void Append(const Step& step, std::uint64_t count);
  std::uint64_t Passes() const { return passes_; }
  // The size of the compact form: never more than that of the script's text.
  std::size_t Bytes() const { return bytes_.size(); }

  // Plays the script back pass by pass.
  class Player {
   public:
    explicit Player(const Script& script) : script_(&script) {}
    // The step of the next pass; false once every pass has been played.
    bool Next(Step* step);

   private:
    const Script* script_;
    std::size_t at_ = 0;  // where the next run starts in the script's bytes
    Step step_;
    std::uint64_t left_ = 0;  // passes of step_ still to play
  };

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t lastRunAt_ = 0;
  Step lastStep_;
  std::uint64_t lastCount_ = 0;  // 0 while there is no run
  std::uint64_t passes_ = 0;
};

// Reads a script file token by token and appends it to a script.
class ScriptReader {
 public:
  explicit ScriptReader(Script* script) : script_(script) {}

  // Reads the file. Refused, with one line naming the file, when it is not a readable regular
  // file, when it brings the bytes read by this reader above kLargestScriptBytes, when a token
  // is unknown or malformed, or when the passes add up to more than kMostPasses. A FIFO or a
  // device is refused without being opened.
  bool Read(const std::string& path, std::string* error);

 private:
  bool Feed(const char* data, std::size_t size);
  bool EndToken();

  Script* script_;
  std::uint64_t bytesRead_ = 0;
  std::string token_;
  std::uint64_t line_ = 1;
  std::string problem_;  // why the last token was refused
};

}  // namespace replay
