/*
 * Turns the capture tool's command line into Options and its input scripts into runs, each an
 * optional event with a repeat count. ParseOptions takes names and values in turn and hands the
 * text of an --input file to ParseScript, which splits it into tokens for the small parsers.
 * Parsing stops at the first error. The parsers may store a value that they then refuse, so
 * results count only when true is returned.
 */
#include "tools/capture/capture_options.h"

#include <charconv>
#include <cstdio>
#include <type_traits>

#include "platform/win32_types.h"
#include "support/floating_chars.h"

namespace capture {

const char* const kUsage =
    "usage: quorvane3-capture [--assets DIR] [--size WxH] [--depth 8|16|24|32] [--frame-ms T] "
    "[--input SCRIPT] [--frames N] [--out FILE.bmp] [--state]";

namespace {

// Whole numbers through the standard library; doubles through the portable conversion, which
// gives the same results where the standard library lacks its floating-point form.
template <typename Number>
bool ParseNumber(std::string_view text, Number* value) {
  if (text.empty()) return false;
  const char* last = text.data() + text.size();
  // A lambda called on the spot, so that only the conversion fitting the type is compiled while
  // both results bind to the same two names.
  const auto [end, status] = [&] {
    if constexpr (std::is_floating_point_v<Number>)
      return DoubleFromChars(text.data(), last, *value);
    else
      return std::from_chars(text.data(), last, *value);
  }();
  // The whole text must be used up: "12ab" converts to 12 but is refused because `end` stops at
  // the "a".
  return status == std::errc() && end == last;
}

// "WxH", each side from 0 to 65535: the client size travels in the 16-bit halves of WM_SIZE.
bool ParseSize(std::string_view text, std::uint32_t* width, std::uint32_t* height) {
  // Splits at the first "x"; in "800x600x2" the second part "600x2" is then refused as a number.
  const std::size_t x = text.find('x');
  if (x == std::string_view::npos) return false;
  return ParseNumber(text.substr(0, x), width) && ParseNumber(text.substr(x + 1), height) &&
         *width <= 0xFFFF && *height <= 0xFFFF;
}

// Accepts a name from the table or "key:" and a decimal code up to 255, so "key:37" gives 37.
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
bool ParseSingleToken(std::string_view token, Run* run) {
  // "." stands for a pass without an event; what follows describes an event.
  run->hasEvent = false;
  if (token == ".") return true;
  run->hasEvent = true;
  platform::Event& event = run->event;
  if (token == "close") {
    event = {.kind = platform::EventKind::Close};
    return true;
  }
  if (token.starts_with("size:")) {
    // Assigning the whole event resets the fields not named here before the size is filled in.
    event = {.kind = platform::EventKind::Resized};
    return ParseSize(token.substr(5), &event.width, &event.height);
  }
  // A sign alone names no key and falls through to the refusal.
  if (token.size() > 1 && (token[0] == '+' || token[0] == '-')) {
    event = {.kind = token[0] == '+' ? platform::EventKind::KeyDown : platform::EventKind::KeyUp};
    return ParseKeyName(token.substr(1), &event.virtualKey);
  }
  return false;
}

// The file's bytes; false when it cannot be opened. (Plain C input: the web build's module is
// much smaller without the stream library.)
bool ReadWholeFile(const std::string& path, std::string* text) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  char buffer[4096];
  for (std::size_t count; (count = std::fread(buffer, 1, sizeof buffer, file)) != 0;)
    text->append(buffer, count);
  std::fclose(file);
  return true;
}

}  // namespace

// Appends to `runs` and adds to `passes` without clearing either, so several scripts play one
// after the other. "2*+left 10*." gives two runs and 12 passes: the key-down event in two passes,
// then ten passes without events.
bool ParseScript(const std::string& text, std::vector<Run>* runs, std::uint64_t* passes, std::string* error) {
  constexpr std::uint64_t kMostPasses = std::uint64_t{1} << 40;
  // Tokens are separated by the C locale's white space.
  constexpr const char* kSpace = " \t\n\v\f\r";
  for (std::size_t start = text.find_first_not_of(kSpace); start != std::string::npos;
       start = text.find_first_not_of(kSpace, start)) {
    const std::size_t end = text.find_first_of(kSpace, start);
    const std::string token = text.substr(start, end - start);
    // For the last token `end` is npos: substr then takes the rest, and the next search finds
    // nothing and ends the loop.
    start = end;
    // A view into `token`, which stays whole for the error messages.
    std::string_view single = token;
    Run run;
    const std::size_t star = single.find('*');
    if (star != std::string_view::npos) {
      if (!ParseNumber(single.substr(0, star), &run.count) || run.count == 0 || run.count > kMostPasses) {
        *error = "bad repeat count in script token \"" + token + "\"";
        return false;
      }
      // What remains may be empty, as in "3*"; ParseSingleToken refuses that.
      single = single.substr(star + 1);
    }
    if (!ParseSingleToken(single, &run)) {
      *error = "unknown script token \"" + token + "\"";
      return false;
    }
    // The count is at most 2^40 here, so with a total that starts within the bound the 64-bit sum
    // cannot wrap.
    if (*passes + run.count > kMostPasses) {
      *error = "the script has too many passes";
      return false;
    }
    *passes += run.count;
    runs->push_back(run);
  }
  return true;
}

bool ParseOptions(const std::vector<std::string>& arguments, Options* options, std::string* error) {
  bool framesGiven = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& name = arguments[i];
    // The one option without a value, so it must be handled before a value is demanded.
    if (name == "--state") {
      options->state = true;
      continue;
    }
    if (i + 1 >= arguments.size()) {
      *error = name.starts_with("--") ? name + " needs a value" : "unknown argument \"" + name + "\"";
      return false;
    }
    const std::string& value = arguments[++i];
    bool good = true;
    if (name == "--assets") {
      options->assets = value;
      good = !value.empty();
    } else if (name == "--size") {
      good = ParseSize(value, &options->width, &options->height);
    } else if (name == "--depth") {
      good = ParseNumber(std::string_view(value), &options->bitsPerPixel) &&
             (options->bitsPerPixel == 8 || options->bitsPerPixel == 16 || options->bitsPerPixel == 24 ||
              options->bitsPerPixel == 32);
    } else if (name == "--frame-ms") {
      double milliseconds = 0;
      good = ParseNumber(std::string_view(value), &milliseconds) && milliseconds >= 0 && milliseconds <= 1e6;
      // Rounds to the nearest microsecond: 16.6667 ms becomes 16667.
      options->frameCostMicroseconds = static_cast<std::uint64_t>(milliseconds * 1000.0 + 0.5);
    } else if (name == "--input") {
      std::string text;
      if (!ReadWholeFile(value, &text)) {
        *error = "cannot read the input script \"" + value + "\"";
        return false;
      }
      // ParseScript has already set a precise error; going through `good` would replace it with
      // the general one.
      if (!ParseScript(text, &options->script, &options->scriptPasses, error)) return false;
    } else if (name == "--frames") {
      good = ParseNumber(std::string_view(value), &options->frames) && options->frames >= 1;
      framesGiven = good;
    } else if (name == "--out") {
      options->out = value;
      good = !value.empty();
    } else {
      *error = "unknown argument \"" + name + "\"";
      return false;
    }
    if (!good) {
      *error = "bad value \"" + value + "\" for " + name;
      return false;
    }
  }
  // Decided after the loop, since --frames and --input may come in either order. An explicit
  // --frames wins, then the script's length, then a single frame.
  if (!framesGiven) options->frames = options->scriptPasses == 0 ? 1 : options->scriptPasses;
  return true;
}

}  // namespace capture
