/*
 * Turns a window's state into a short text and back, and moves that text to and from a file.
 * Reading goes from ReadWindowState, which bounds the size, to ParseWindowState, which checks
 * every line and hands over a state only when all of them hold. Writing goes from WriteWindowState
 * through WindowStateText to an output file that is committed last. The parser and WindowStateText
 * share the first line and the field names, so a change to one needs the same change in the other.
 * No state is kept between calls.
 */
#include "programs/quorvane3/window_state_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files/output_file.h"
#include "platform/seam/backend.h"
#include "support/command_line.h"
#include "support/printable_text.h"
#include "support/regular_file.h"

namespace demo {

namespace {

constexpr std::string_view kFirstLine = "quorvane3 window 1";
constexpr support::NumberRange kSides{1, platform::kLargestClientSide};
constexpr support::NumberRange kScales{1, platform::kLargestScale};
constexpr support::NumberRange kDistances{0, kFarthestPlace};

// The sign is taken off first, so the range check sees only the distance: "-80" is checked as 80
// and stored as -80, and both ends, -1048576 and 1048576, are accepted. On failure the value is
// left as it was.
bool ParseCoordinate(std::string_view text, std::int32_t* value) {
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  std::uint32_t distance = 0;
  if (!support::ParseWholeNumber(text, kDistances, &distance)) return false;
  *value = negative ? -static_cast<std::int32_t>(distance) : static_cast<std::int32_t>(distance);
  return true;
}

// Splits at the first comma. A good x is stored even when y then fails, so the caller must discard
// both on false.
bool ParsePlace(std::string_view text, std::int32_t* x, std::int32_t* y) {
  const std::size_t comma = text.find(',');
  return comma != std::string_view::npos && ParseCoordinate(text.substr(0, comma), x) &&
         ParseCoordinate(text.substr(comma + 1), y);
}

// Makes the directory unless it is there; false, with errno, when it cannot.
bool MakeDirectory(const std::string& path) { return mkdir(path.c_str(), 0700) == 0 || errno == EEXIST; }

}  // namespace

std::string WindowStatePath(const char* home, const char* stateHome) {
  if (stateHome != nullptr && stateHome[0] == '/') return std::string(stateHome) + "/quorvane3/window";
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.local/state/quorvane3/window";
  return {};
}

// Values are written unchecked, as ranges are applied on reading. The last newline is needed: the
// parser takes a line without one as cut short.
std::string WindowStateText(const WindowState& state) {
  return std::string(kFirstLine) + "\nsize " + std::to_string(state.width) + "x" +
         std::to_string(state.height) + "\nplace " + std::to_string(state.x) + "," + std::to_string(state.y) +
         "\nscale " + std::to_string(state.scale) + "\nfullscreen " + (state.fullscreen ? "yes" : "no") +
         "\n";
}

bool ParseWindowState(std::string_view text, WindowState* state, std::string* why) {
  // The newline is part of the comparison, so a first line that merely begins the same way, such
  // as one ending in 12, is refused.
  if (text.substr(0, kFirstLine.size() + 1) != std::string(kFirstLine) + "\n") {
    *why = "not a window state file";
    return false;
  }
  text.remove_prefix(kFirstLine.size() + 1);
  // Filled line by line and copied out only at the end, so a refused text leaves the caller's
  // state untouched.
  WindowState read;
  // One bit for each field, so that kAll is 1 + 2 + 4 + 8 = 15.
  enum : unsigned { kSize = 1, kPlace = 2, kScale = 4, kFullscreen = 8, kAll = 15 };
  unsigned seen = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) {
      *why = "the file is cut short";
      return false;
    }
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    const std::size_t space = line.find(' ');
    const std::string_view name = line.substr(0, space);
    const std::string_view value =
        space == std::string_view::npos ? std::string_view{} : line.substr(space + 1);
    unsigned field = 0;
    bool good = false;
    if (name == "size") {
      field = kSize;
      good = support::ParseSize(value, kSides, &read.width, &read.height);
    } else if (name == "place") {
      field = kPlace;
      good = ParsePlace(value, &read.x, &read.y);
    } else if (name == "scale") {
      field = kScale;
      good = support::ParseWholeNumber(value, kScales, &read.scale);
    } else if (name == "fullscreen") {
      field = kFullscreen;
      good = value == "yes" || value == "no";
      read.fullscreen = value == "yes";
    }
    // An unknown name leaves the field at 0, and a repeated name finds its bit already set. Lines
    // may come in any order.
    if (field == 0 || (seen & field) != 0 || !good) {
      *why = "a bad line " + support::Quoted(line, 40);
      return false;
    }
    seen |= field;
  }
  // Without a scale line, for example, seen ends at 11.
  if (seen != kAll) {
    *why = "lines are missing";
    return false;
  }
  *state = read;
  return true;
}

std::optional<WindowState> ReadWindowState(const std::string& path, std::string* problem) {
  const std::string shown = support::PrintableText(path);
  const support::RegularFile file = support::OpenRegularFile(path.c_str(), O_RDONLY, 0);
  if (file.descriptor < 0) {
    // A missing file is the ordinary first start, so it leaves the problem unset.
    if (file.notRegular)
      *problem = shown + ": " + support::FileKind(file.type) + ", not a window state file: ignored";
    else if (file.error != ENOENT)
      *problem = shown + ": cannot be read (" + std::strerror(file.error) + "): ignored";
    return std::nullopt;
  }
  // One byte over the limit tells a file of exactly 1024 bytes, which is accepted, from a longer
  // one, which fills all 1025.
  std::string text(kLargestWindowStateFile + 1, '\0');
  const ssize_t got = support::ReadUpTo(file.descriptor, text.data(), text.size());
  // Taken before close, which may change errno.
  const int error = got < 0 ? errno : 0;
  const std::size_t size = got < 0 ? 0 : static_cast<std::size_t>(got);
  close(file.descriptor);
  if (error != 0) {
    *problem = shown + ": cannot be read (" + std::strerror(error) + "): ignored";
    return std::nullopt;
  }
  text.resize(size);
  WindowState state;
  std::string why;
  // An oversized file is never parsed, so why stays empty and the general words are used.
  if (size > kLargestWindowStateFile || !ParseWindowState(text, &state, &why)) {
    *problem = shown + ": " + (why.empty() ? std::string("not a window state file") : why) + ": ignored";
    return std::nullopt;
  }
  return state;
}

bool WriteWindowState(const std::string& path, const WindowState& state, std::string* error) {
  // STATE_HOME and its quorvane3 folder, when missing; anything above is the user's to make.
  const std::size_t folderEnd = path.rfind('/');
  // mkdir makes one level at a time, so the parent comes first. Failures are passed over here, as
  // opening the file then fails and gives the error.
  if (folderEnd != std::string::npos && folderEnd > 0) {
    const std::string folder = path.substr(0, folderEnd);
    const std::size_t parentEnd = folder.rfind('/');
    if (parentEnd != std::string::npos && parentEnd > 0) MakeDirectory(folder.substr(0, parentEnd));
    MakeDirectory(folder);
  }
  files::OutputFile file;
  if (!file.Open(path.c_str(), error)) return false;
  const std::string text = WindowStateText(state);
  file.Write(text.data(), text.size());
  return file.Commit(error);
}

}  // namespace demo
