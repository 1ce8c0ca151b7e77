#include "replay/script_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/pixels/pixel_format.h"
#include "replay/key_names.h"
#include "support/printable_text.h"
#include "support/regular_file.h"

namespace replay {
namespace {

// The most bytes that one pass takes in the compact form beyond its text's length: its run's count
// and its counts of events and readings.
constexpr std::size_t kPassBytesAtMost = 32;
// A token is shown in a message up to this many bytes.
constexpr std::size_t kShownTokenBytes = 64;
// The counter may not pass this value: its readings are signed 64-bit numbers to the demo.
constexpr std::uint64_t kLastCount = std::numeric_limits<std::int64_t>::max();
// The ranges of the numbers in scripts and recordings: virtual-key codes (+key:N), repeat counts
// (N*TOKEN), display depths, a recording's clock frequency, and clock readings.
constexpr support::NumberRange kKeyCodes{0, 0xFF};
constexpr support::NumberRange kRepeatCounts{1, kMostPasses};
constexpr support::NumberRange kDepths{8, 32};  // of which IsSupportedDepth takes 8, 16, 24 and 32
constexpr support::NumberRange kClockFrequencies{1, kFastestClock};
constexpr support::NumberRange kReadings{0, std::numeric_limits<std::uint64_t>::max()};
// The farthest that a window's client area can be placed from the screen's corner.
constexpr std::int32_t kFarthestPlace = 1 << 24;

// A place's coordinate: a whole number with an optional "-".
bool ParseCoordinate(std::string_view text, std::int32_t* value) {
  if (text.empty() || text[0] == '+') return false;
  const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return status == std::errc() && end == text.data() + text.size();
}

bool ParsePlace(std::string_view text, std::int32_t* x, std::int32_t* y) {
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return false;
  return ParseCoordinate(text.substr(0, comma), x) && ParseCoordinate(text.substr(comma + 1), y) &&
         *x >= -kFarthestPlace && *x <= kFarthestPlace && *y >= -kFarthestPlace && *y <= kFarthestPlace;
}

bool ParseHash(std::string_view text, std::uint64_t* hash) {
  if (text.size() != 16) return false;
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return std::from_chars(text.data(), text.data() + text.size(), *hash, 16).ec == std::errc();
}

bool ParseKeyName(std::string_view name, std::uint32_t* key, bool* alt) {
  *alt = name.ends_with(":alt");
  if (*alt) name.remove_suffix(4);
  for (const KeyName& named : kKeyNames) {
    if (name == named.name) {
      *key = named.virtualKey;
      return true;
    }
  }
  if (name.starts_with("key:")) return support::ParseWholeNumber(name.substr(4), kKeyCodes, key);
  return false;
}

// One event of a pass.
bool ParseEvent(std::string_view token, platform::Event* event) {
  using platform::EventKind;
  *event = platform::Event{};
  if (token == "close") {
    event->kind = EventKind::Close;
  } else if (token == "minimize") {
    event->kind = EventKind::Minimized;
  } else if (token == "restore") {
    event->kind = EventKind::Restored;
  } else if (token == "show") {
    event->kind = EventKind::Shown;
  } else if (token == "hide") {
    event->kind = EventKind::Hidden;
  } else if (token.starts_with("size:")) {
    event->kind = EventKind::Resized;
    return support::ParseSize(token.substr(5), kSides, &event->width, &event->height);
  } else if (token.starts_with("restore:")) {
    event->kind = EventKind::Restored;
    return support::ParseSize(token.substr(8), kSides, &event->width, &event->height);
  } else if (token.starts_with("move:")) {
    event->kind = EventKind::Moved;
    return ParsePlace(token.substr(5), &event->x, &event->y);
  } else if (token.size() > 1 && (token[0] == '+' || token[0] == '~' || token[0] == '-')) {
    event->kind = token[0] == '-' ? EventKind::KeyUp : EventKind::KeyDown;
    event->repeat = token[0] == '~';
    return ParseKeyName(token.substr(1), &event->virtualKey, &event->alt);
  } else {
    return false;
  }
  return true;
}

// What some editors write before UTF-8 text: the byte order mark, U+FEFF.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The whitespace that separates tokens: that of the C locale.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Calls the visitor with every whitespace-separated word of the text until it refuses one.
template <typename Visitor>
bool ForEachWord(std::string_view text, Visitor visit) {
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && IsSpace(text[at])) ++at;
    std::size_t end = at;
    while (end < text.size() && !IsSpace(text[end])) ++end;
    if (end > at && !visit(text.substr(at, end - at))) return false;
    at = end;
  }
  return true;
}

// Whether the line's first word is a recording's name: the line is then a recording's first line.
bool StartsRecording(std::string_view line) {
  while (!line.empty() && IsSpace(line.front())) line.remove_prefix(1);
  return line.starts_with(kRecordingName) &&
         (line.size() == kRecordingName.size() || IsSpace(line[kRecordingName.size()]));
}

// Closes the descriptor when it goes out of scope.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

bool ParseDepth(std::string_view text, std::uint32_t* bitsPerPixel) {
  std::uint32_t depth = 0;
  if (!support::ParseWholeNumber(text, kDepths, &depth) || !platform::IsSupportedDepth(depth)) return false;
  *bitsPerPixel = depth;
  return true;
}

bool ScriptReader::Read(const std::string& path, std::string* error) {
  std::string text;
  return ReadFileText(path, &text, error) && ReadText(path, text, error);
}

bool ScriptReader::ReadFileText(const std::string& path, std::string* text, std::string* error) const {
  const std::string shown = support::Quoted(path);
  // Only a regular file is opened: opening a FIFO could wait for a writer, and a device could
  // deliver bytes without end.
  const support::RegularFile opened = support::OpenRegularFile(path.c_str(), O_RDONLY, 0);
  if (opened.notRegular) {
    *error = "the input " + shown + " is " + support::FileKind(opened.type) +
             (opened.type != 0 ? ", not a regular file" : "");
    return false;
  }
  if (opened.descriptor < 0) {
    *error = "cannot read the input " + shown + ": " + std::strerror(opened.error);
    return false;
  }
  const Descriptor file{opened.descriptor};
  const std::string tooLarge = "the input " + shown + " is too large: at most " +
                               std::to_string(kLargestScriptBytes >> 20) + " MiB of input are read";
  if (static_cast<std::uint64_t>(opened.size) > kLargestScriptBytes - bytesRead_) {
    *error = tooLarge;
    return false;
  }
  // Room for the whole file at once: grown by doubling, the text could stand at twice its size.
  text->clear();
  text->reserve(static_cast<std::size_t>(opened.size));
  std::vector<char> buffer(std::size_t{1} << 16);
  for (;;) {
    const ssize_t size = support::ReadRetrying(file.fd, buffer.data(), buffer.size());
    if (size < 0) {
      *error = "cannot read the input " + shown + ": " + std::strerror(errno);
      return false;
    }
    if (size == 0) break;
    // The file may grow while it is read: the limit holds for what is read.
    if (bytesRead_ + text->size() + static_cast<std::uint64_t>(size) > kLargestScriptBytes) {
      *error = tooLarge;
      return false;
    }
    text->append(buffer.data(), static_cast<std::size_t>(size));
  }
  return true;
}

bool ScriptReader::ReadText(std::string_view name, std::string_view text, std::string* error) {
  shown_ = support::Quoted(std::string(name));
  note_.clear();
  if (text.size() > kLargestScriptBytes - bytesRead_) {
    *error = "the input " + shown_ + " is too large: at most " + std::to_string(kLargestScriptBytes >> 20) +
             " MiB of input are read";
    return false;
  }
  bytesRead_ += text.size();
  // A byte order mark at the start is no token.
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  // The compact form of a text takes no more bytes than the text and one more (and a few while a
  // pass is read that then joins the run before it).
  script_->Reserve(text.size() + kPassBytesAtMost);
  if (script_->recorded) {
    *error = shown_ + " line 1: nothing can follow a recording, and this input follows one";
    return false;
  }
  lineNumber_ = 0;
  firstFile_ = filesRead_++ == 0;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) break;
    ++lineNumber_;
    if (!TakeLine(text.substr(at, end - at))) {
      *error = shown_ + " line " + std::to_string(lineNumber_) + ": " + problem_;
      return false;
    }
    at = end + 1;
  }
  if (at == text.size()) return true;
  // The last line has no end. A script's last token may end with the file; a recording is written
  // a whole line at a time, so a line without its end was cut off while it was written.
  ++lineNumber_;
  // A recording's first line cut off may still read as one, with a setting cut short: the clock
  // "clock:1000" of "clock:1000000" would replay the whole run a thousand times too slowly.
  if (lineNumber_ == 1 && StartsRecording(text.substr(at))) {
    problem_ = "the recording is cut off in its first line";
    *error = shown_ + " line 1: " + problem_;
    return false;
  }
  if (script_->recorded) {
    note_ = "the recording " + shown_ + " is cut off in line " + std::to_string(lineNumber_) +
            ": replaying its first " + std::to_string(script_->Passes()) + " passes";
    return true;
  }
  if (!TakeLine(text.substr(at))) {
    *error = shown_ + " line " + std::to_string(lineNumber_) + ": " + problem_;
    return false;
  }
  return true;
}

bool ScriptReader::TakeLine(std::string_view line) {
  if (lineNumber_ == 1 && StartsRecording(line)) return TakeHeader(line);
  return ForEachWord(line, [this](std::string_view token) { return TakeToken(token); });
}

bool ScriptReader::TakeHeader(std::string_view line) {
  if (!firstFile_) {
    problem_ = "a recording is replayed alone, not after other input";
    return false;
  }
  std::uint32_t word = 0;
  bool sized = false;
  bool placed = false;
  bool deep = false;
  bool clocked = false;
  RecordedWindow& window = script_->window;
  const bool taken = ForEachWord(line, [&](std::string_view token) {
    const std::string shown = support::Quoted(token, kShownTokenBytes);
    switch (word++) {
      case 0:
        return true;
      case 1: {
        std::uint32_t version = 0;
        if (!support::ParseWholeNumber(token, {kRecordingVersion, kRecordingVersion}, &version)) {
          problem_ = "the recording's version " + shown + " is not known: this program reads version " +
                     std::to_string(kRecordingVersion);
          return false;
        }
        return true;
      }
      default:
        break;
    }
    bool good = false;
    if (token.starts_with("size:")) {
      good = !sized && support::ParseSize(token.substr(5), kSides, &window.area.width, &window.area.height);
      sized = true;
    } else if (token.starts_with("at:")) {
      good = !placed && ParsePlace(token.substr(3), &window.area.x, &window.area.y);
      placed = true;
    } else if (token.starts_with("depth:")) {
      good = !deep && ParseDepth(token.substr(6), &window.bitsPerPixel);
      deep = true;
    } else if (token.starts_with("clock:")) {
      good =
          !clocked && support::ParseWholeNumber(token.substr(6), kClockFrequencies, &window.clockFrequency);
      clocked = true;
    }
    if (!good) problem_ = "bad recording setting " + shown;
    return good;
  });
  if (!taken) return false;
  if (word < 2 || !sized || !deep || !clocked) {
    problem_ = "not a recording's first line: expected \"" + std::string(kRecordingName) + " " +
               std::to_string(kRecordingVersion) + " size:WxH depth:N clock:HZ\"";
    return false;
  }
  script_->recorded = true;
  return true;
}

bool ScriptReader::TakeToken(std::string_view token) {
  const std::string shown = support::Quoted(token, kShownTokenBytes);
  if (token.starts_with("start@")) {
    if (!script_->recorded || script_->Passes() != 0 || !script_->setupReadings.empty()) {
      problem_ = "the set-up's readings " + shown + " belong at a recording's start";
      return false;
    }
    std::uint64_t advance = 0;
    if (!TakeReadings(token.substr(6), &script_->setupReadings, &advance)) return false;
    clock_ += advance;
    return true;
  }
  if (token.starts_with("check:")) {
    const std::string_view hashes = token.substr(6);
    const std::size_t colon = hashes.find(':');
    Check check;
    if (colon == std::string_view::npos || !ParseHash(hashes.substr(0, colon), &check.state) ||
        !ParseHash(hashes.substr(colon + 1), &check.picture)) {
      problem_ = "bad check " + shown + ": expected check:HASH:HASH, 16 lowercase hex digits each";
      return false;
    }
    if (!script_->CheckLast(check)) {
      problem_ = "the check " + shown +
                 (script_->Passes() == 0 ? " follows no pass" : " follows another check, not a pass");
      return false;
    }
    return true;
  }
  std::uint64_t count = 1;
  const std::size_t star = token.find('*');
  if (star != std::string_view::npos) {
    if (!support::ParseWholeNumber(token.substr(0, star), kRepeatCounts, &count)) {
      problem_ = "bad repeat count in script token " + shown;
      return false;
    }
    token.remove_prefix(star + 1);
  }
  return TakePass(token, count);
}

bool ScriptReader::TakePass(std::string_view token, std::uint64_t count) {
  // The pass goes into the script part by part as it is read, and is taken back if any part or the
  // whole is refused. Its parts, joined by ';', are events in the order they came, then the pass's
  // clock readings, joined by ',', after a '@'.
  const bool empty = token == ".";
  const std::size_t readingsAt = empty ? token.size() : token.rfind(';') + 1;
  const bool hasReadings = token.substr(readingsAt).starts_with('@');
  const std::uint64_t events =
      empty ? 0 : std::count(token.begin(), token.end(), ';') + (hasReadings ? 0 : 1);
  const std::uint64_t readings =
      hasReadings ? std::count(token.begin() + static_cast<std::ptrdiff_t>(readingsAt), token.end(), ',') + 1
                  : 0;
  script_->BeginPass(events, readings);
  if (!TakeParts(token, count)) {
    script_->AbandonPass();
    return false;
  }
  script_->EndPass(count);
  return true;
}

bool ScriptReader::TakeParts(std::string_view token, std::uint64_t count) {
  const std::string shown = support::Quoted(token, kShownTokenBytes);
  std::uint64_t advance = 0;  // the counter's advance in one pass of the run
  bool readings = false;
  if (token != ".") {
    std::size_t at = 0;
    for (;;) {
      const std::size_t end = std::min(token.find(';', at), token.size());
      const std::string_view part = token.substr(at, end - at);
      if (part.starts_with('@')) {
        // One list of readings, the pass's last part.
        if (end != token.size()) {
          problem_ = "the clock readings come last in script token " + shown;
          return false;
        }
        if (!TakeReadings(part.substr(1), nullptr, &advance)) return false;
        readings = true;
      } else {
        platform::Event event;
        if (!ParseEvent(part, &event)) {
          problem_ = "unknown script token " + shown;
          return false;
        }
        script_->AddEvent(event);
      }
      if (end == token.size()) break;
      at = end + 1;
    }
  }
  if (readings) {
    if (!script_->recorded) {
      problem_ = "clock readings " + shown + " belong in a recording";
      return false;
    }
    // The readings repeat with the pass: the counter must not pass its end over the whole run.
    if (advance != 0 && count > (kLastCount - clock_) / advance) {
      problem_ = "the clock runs past its end in script token " + shown;
      return false;
    }
    clock_ += advance * count;
  }
  if (script_->Passes() + count > kMostPasses) {
    problem_ = "the script has more than 2^40 passes";
    return false;
  }
  return true;
}

bool ScriptReader::TakeReadings(std::string_view list, std::vector<std::uint64_t>* readings,
                                std::uint64_t* advance) {
  std::size_t at = 0;
  for (;;) {
    const std::size_t end = std::min(list.find(',', at), list.size());
    const std::string_view number = list.substr(at, end - at);
    std::uint64_t reading = 0;
    if (number.starts_with('-')) {
      problem_ = "the clock runs backwards in " + support::Quoted(list, kShownTokenBytes);
      return false;
    }
    if (!support::ParseWholeNumber(number, kReadings, &reading)) {
      problem_ = "bad clock reading " + support::Quoted(number, kShownTokenBytes);
      return false;
    }
    if (reading > kLastCount - clock_ - *advance) {
      problem_ = "the clock runs past its end in " + support::Quoted(list, kShownTokenBytes);
      return false;
    }
    *advance += reading;
    if (readings != nullptr) {
      readings->push_back(reading);
    } else {
      script_->AddReading(reading);
    }
    if (end == list.size()) break;
    at = end + 1;
  }
  return true;
}

}  // namespace replay
