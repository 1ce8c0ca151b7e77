#include "replay/script.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

#include "platform/win32/win32_types.h"
#include "support/printable_text.h"
#include "support/regular_file.h"

namespace replay {
namespace {

// A token is shown in a message up to this many bytes.
constexpr std::size_t kShownTokenBytes = 64;

template <typename Number>
bool ParseNumber(std::string_view text, Number* value) {
  if (text.empty()) return false;
  const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return status == std::errc() && end == text.data() + text.size();
}

bool ParseKeyName(std::string_view name, std::uint32_t* key) {
  struct Named {
    std::string_view name;
    WPARAM key;
  };
  static constexpr Named kKeys[] = {
      {"left", VK_LEFT}, {"up", VK_UP}, {"right", VK_RIGHT}, {"down", VK_DOWN}, {"esc", VK_ESCAPE}};
  for (const Named& named : kKeys) {
    if (name == named.name) {
      *key = static_cast<std::uint32_t>(named.key);
      return true;
    }
  }
  if (name.starts_with("key:")) return ParseNumber(name.substr(4), key) && *key <= 0xFF;
  return false;
}

// One token without a repeat count.
bool ParseSingleToken(std::string_view token, Step* step) {
  *step = Step{};
  if (token == ".") return true;
  if (token == "close") {
    step->kind = Step::Kind::kClose;
    return true;
  }
  if (token.starts_with("size:")) {
    step->kind = Step::Kind::kResize;
    return ParseSize(token.substr(5), &step->width, &step->height);
  }
  if (token.size() > 1 && (token[0] == '+' || token[0] == '-')) {
    step->kind = token[0] == '+' ? Step::Kind::kKeyDown : Step::Kind::kKeyUp;
    return ParseKeyName(token.substr(1), &step->key);
  }
  return false;
}

// The whitespace that separates tokens: that of the C locale.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Unsigned numbers in 7-bit groups, lowest first; the high bit of a byte says that more follow.
void PutVarint(std::vector<std::uint8_t>* bytes, std::uint64_t value) {
  while (value >= 0x80) {
    bytes->push_back(static_cast<std::uint8_t>(value | 0x80));
    value >>= 7;
  }
  bytes->push_back(static_cast<std::uint8_t>(value));
}

std::uint64_t GetVarint(const std::vector<std::uint8_t>& bytes, std::size_t* at) {
  std::uint64_t value = 0;
  for (int shift = 0;; shift += 7) {
    const std::uint8_t byte = bytes[(*at)++];
    value |= std::uint64_t{byte & 0x7Fu} << shift;
    if (byte < 0x80) return value;
  }
}

// A run's first byte: the step's kind, and whether a count other than 1 follows.
constexpr std::uint8_t kKindMask = 0x07;
constexpr std::uint8_t kCounted = 0x08;

// Closes the descriptor when it goes out of scope.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

bool EventOf(const Step& step, platform::Event* event) {
  switch (step.kind) {
    case Step::Kind::kNothing:
      return false;
    case Step::Kind::kKeyDown:
    case Step::Kind::kKeyUp:
      *event = {.kind = step.kind == Step::Kind::kKeyDown ? platform::EventKind::KeyDown
                                                          : platform::EventKind::KeyUp,
                .virtualKey = step.key};
      return true;
    case Step::Kind::kClose:
      *event = {.kind = platform::EventKind::Close};
      return true;
    case Step::Kind::kResize:
      *event = {.kind = platform::EventKind::Resized, .width = step.width, .height = step.height};
      return true;
  }
  return false;
}

bool ParseSize(std::string_view text, std::uint32_t* width, std::uint32_t* height) {
  const std::size_t x = text.find('x');
  if (x == std::string_view::npos) return false;
  return ParseNumber(text.substr(0, x), width) && ParseNumber(text.substr(x + 1), height) &&
         *width <= platform::kLargestClientSide && *height <= platform::kLargestClientSide;
}

void Script::Append(const Step& step, std::uint64_t count) {
  passes_ += count;
  if (lastCount_ > 0 && step == lastStep_) {
    count += lastCount_;
    bytes_.resize(lastRunAt_);
  } else {
    lastRunAt_ = bytes_.size();
  }
  lastStep_ = step;
  lastCount_ = count;
  bytes_.push_back(
      static_cast<std::uint8_t>(static_cast<std::uint8_t>(step.kind) | (count > 1 ? kCounted : 0)));
  if (step.kind == Step::Kind::kKeyDown || step.kind == Step::Kind::kKeyUp) {
    bytes_.push_back(static_cast<std::uint8_t>(step.key));
  } else if (step.kind == Step::Kind::kResize) {
    PutVarint(&bytes_, step.width);
    PutVarint(&bytes_, step.height);
  }
  if (count > 1) PutVarint(&bytes_, count);
}

bool Script::Player::Next(Step* step) {
  if (left_ == 0) {
    const std::vector<std::uint8_t>& bytes = script_->bytes_;
    if (at_ == bytes.size()) return false;
    const std::uint8_t first = bytes[at_++];
    step_ = Step{.kind = static_cast<Step::Kind>(first & kKindMask)};
    if (step_.kind == Step::Kind::kKeyDown || step_.kind == Step::Kind::kKeyUp) {
      step_.key = bytes[at_++];
    } else if (step_.kind == Step::Kind::kResize) {
      step_.width = static_cast<std::uint32_t>(GetVarint(bytes, &at_));
      step_.height = static_cast<std::uint32_t>(GetVarint(bytes, &at_));
    }
    left_ = (first & kCounted) != 0 ? GetVarint(bytes, &at_) : 1;
  }
  --left_;
  *step = step_;
  return true;
}

bool ScriptReader::Read(const std::string& path, std::string* error) {
  const std::string shown = support::Quoted(path);
  // Only a regular file is opened: opening a FIFO could wait for a writer, and a device could
  // deliver bytes without end.
  const support::RegularFile opened = support::OpenRegularFile(path.c_str(), O_RDONLY, 0);
  if (opened.notRegular) {
    *error = "the input script " + shown + " is " + support::FileKind(opened.type) +
             (opened.type != 0 ? ", not a regular file" : "");
    return false;
  }
  if (opened.descriptor < 0) {
    *error = "cannot read the input script " + shown + ": " + std::strerror(opened.error);
    return false;
  }
  const Descriptor file{opened.descriptor};
  const std::string tooLarge = "the input script " + shown + " is too large: at most " +
                               std::to_string(kLargestScriptBytes >> 20) + " MiB of script are read";
  if (static_cast<std::uint64_t>(opened.size) > kLargestScriptBytes - bytesRead_) {
    *error = tooLarge;
    return false;
  }

  line_ = 1;
  token_.clear();
  std::vector<char> buffer(std::size_t{1} << 16);
  for (;;) {
    const ssize_t size = support::ReadRetrying(file.fd, buffer.data(), buffer.size());
    if (size < 0) {
      *error = "cannot read the input script " + shown + ": " + std::strerror(errno);
      return false;
    }
    if (size == 0) break;
    bytesRead_ += static_cast<std::uint64_t>(size);
    if (bytesRead_ > kLargestScriptBytes) {
      *error = tooLarge;
      return false;
    }
    if (!Feed(buffer.data(), static_cast<std::size_t>(size))) {
      *error = shown + " line " + std::to_string(line_) + ": " + problem_;
      return false;
    }
  }
  if (!EndToken()) {
    *error = shown + " line " + std::to_string(line_) + ": " + problem_;
    return false;
  }
  return true;
}

bool ScriptReader::Feed(const char* data, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    const char c = data[i];
    if (!IsSpace(c)) {
      token_ += c;
      continue;
    }
    if (!EndToken()) return false;
    if (c == '\n') ++line_;
  }
  return true;
}

bool ScriptReader::EndToken() {
  if (token_.empty()) return true;
  std::string_view single = token_;
  std::uint64_t count = 1;
  const std::size_t star = single.find('*');
  if (star != std::string_view::npos) {
    if (!ParseNumber(single.substr(0, star), &count) || count == 0 || count > kMostPasses) {
      problem_ = "bad repeat count in script token " + support::Quoted(token_, kShownTokenBytes);
      return false;
    }
    single = single.substr(star + 1);
  }
  Step step;
  if (!ParseSingleToken(single, &step)) {
    problem_ = "unknown script token " + support::Quoted(token_, kShownTokenBytes);
    return false;
  }
  if (script_->Passes() + count > kMostPasses) {
    problem_ = "the script has more than 2^40 passes";
    return false;
  }
  script_->Append(step, count);
  token_.clear();
  return true;
}

}  // namespace replay
