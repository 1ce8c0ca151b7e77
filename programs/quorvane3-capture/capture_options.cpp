#include "programs/quorvane3-capture/capture_options.h"

#include <charconv>
#include <string_view>
#include <type_traits>

#include "platform/backends/backend.h"
#include "platform/pixels/pixel_format.h"
#include "support/floating_chars.h"
#include "support/printable_text.h"
#include "support/program_identity.h"
#include "replay/script_reader.h"

namespace capture {

static_assert(platform::kLargestClientSide == 16384, "the help and the error messages give this limit");

// The synopsis, which begins the help too.
#define QUORVANE_CAPTURE_USAGE                                                                      \
  "usage: " QUORVANE_CAPTURE_NAME                                                                   \
  " [--assets DIR] [--size WxH] [--depth 8|16|24|32] [--frame-ms T] [--input SCRIPT] [--frames N] " \
  "[--out FILE.bmp|FILE.png] [--state] [--verify] [--video FILE.gif [--every N]] [--help] [--version]"

const char* const kUsage = QUORVANE_CAPTURE_USAGE;

// clang-format off
const char* const kHelp =
    QUORVANE_CAPTURE_USAGE "\n"
    "Runs the demo headless with a virtual clock, driven by a script: the same input, the same picture.\n"
    "  --assets DIR             run in DIR, which holds tiles.bmp and font.bmp (default: the program's own)\n"
    "  --size WxH               the first client size, each side 0 to 16384 (default 640x480)\n"
    "  --depth N                display bits per pixel: 8, 16, 24 or 32 (default 8)\n"
    "  --frame-ms T             virtual milliseconds that each frame costs, 0 to 1000000 (default 0)\n"
    "  --input SCRIPT           a script or a recording (docs/recording.md), at most 64 MiB in all\n"
    "  --frames N               passes in all (default: the script's length, at least 1)\n"
    "  --out FILE.bmp|FILE.png  after the last frame, write the client area as BMP or PNG\n"
    "  --state                  after every frame, print one JSON line of the worm, camera and controls\n"
    "  --verify                 at the end, say on stderr how many of a recording's checks held\n"
    "  --video FILE.gif         write the run as an animated GIF at its recorded pace (depth 8 only)\n"
    "  --every N                with --video: take every Nth frame, N from 1 to 1000000 (default 1)\n"
    "  -h, --help               print this help and exit\n"
    "  --version                print the name and version and exit\n"
    "Script tokens: . nothing; +left +up +right +down +esc press a key, -left ... -esc release it;\n"
    "  +key:N -key:N any virtual-key code; close; size:WxH a resize; N*TOKEN the token N times.\n";
// clang-format on

namespace {

template <typename Number>
bool ParseNumber(std::string_view text, Number* value) {
  if (text.empty()) return false;
  const char* last = text.data() + text.size();
  const auto [end, status] = [&] {
    if constexpr (std::is_floating_point_v<Number>)
      return DoubleFromChars(text.data(), last, *value);
    else
      return std::from_chars(text.data(), last, *value);
  }();
  return status == std::errc() && end == last;
}

bool EndsWithIgnoringCase(std::string_view text, std::string_view ending) {
  if (text.size() < ending.size()) return false;
  text = text.substr(text.size() - ending.size());
  for (std::size_t i = 0; i < ending.size(); ++i) {
    const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
    if (c != ending[i]) return false;
  }
  return true;
}

bool TakesValue(std::string_view name) {
  for (std::string_view option :
       {"--assets", "--size", "--depth", "--frame-ms", "--input", "--frames", "--out", "--video", "--every"}) {
    if (name == option) return true;
  }
  return false;
}

}  // namespace

bool ParseOptions(const std::vector<std::string>& arguments, Options* options, Request* request,
                  std::string* error) {
  *request = Request::kRun;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& name = arguments[i];
    if (name == "-h" || name == "--help") {
      *request = Request::kHelp;
      return true;
    }
    if (name == "--version") {
      *request = Request::kVersion;
      return true;
    }
    if (name == "--state") {
      options->run.state = true;
      continue;
    }
    if (name == "--verify") {
      options->run.verify = true;
      continue;
    }
    if (!TakesValue(name)) {
      *error = (name.starts_with("-") ? "unknown option " : "unexpected argument ") + support::Quoted(name);
      return false;
    }
    if (i + 1 >= arguments.size()) {
      *error = name + " needs a value";
      return false;
    }
    const std::string& value = arguments[++i];
    const char* expected = nullptr;
    if (name == "--assets") {
      options->assets = value;
      if (value.empty()) expected = "a directory";
    } else if (name == "--size") {
      if (!replay::ParseSize(value, &options->run.width, &options->run.height)) expected = "WxH, each side from 0 to 16384";
    } else if (name == "--depth") {
      if (!ParseNumber(std::string_view(value), &options->run.bitsPerPixel) ||
          !platform::IsSupportedDepth(options->run.bitsPerPixel)) {
        expected = "8, 16, 24 or 32";
      }
    } else if (name == "--frame-ms") {
      double milliseconds = 0;
      if (ParseNumber(std::string_view(value), &milliseconds) && milliseconds >= 0 && milliseconds <= 1e6) {
        options->run.frameCostMicroseconds = static_cast<std::uint64_t>(milliseconds * 1000.0 + 0.5);
      } else {
        expected = "milliseconds from 0 to 1000000";
      }
    } else if (name == "--input") {
      options->inputs.push_back(value);
      if (value.empty()) expected = "a file";
    } else if (name == "--frames") {
      if (!ParseNumber(std::string_view(value), &options->run.frames) || options->run.frames == 0) {
        expected = "a whole number of at least 1";
      }
    } else if (name == "--video") {
      options->video = value;
      if (!EndsWithIgnoringCase(value, ".gif")) expected = "a file name ending in .gif";
    } else if (name == "--every") {
      if (!ParseNumber(std::string_view(value), &options->every) || options->every == 0 ||
          options->every > 1000000) {
        expected = "a whole number from 1 to 1000000";
      }
    } else {  // --out
      options->run.out = value;
      if (!EndsWithIgnoringCase(value, ".bmp") && !EndsWithIgnoringCase(value, ".png")) {
        expected = "a file name ending in .bmp or .png";
      }
    }
    if (expected != nullptr) {
      *error = "bad value " + support::Quoted(value) + " for " + name + ": expected " + expected;
      return false;
    }
  }
  if (options->video.empty() && options->every != 1) {
    *error = "--every needs --video FILE.gif";
    return false;
  }
  if (!options->video.empty() && options->run.bitsPerPixel != 8) {
    *error = "--video needs --depth 8: a GIF holds the 256 colours of the 8-bit display";
    return false;
  }
  return true;
}

bool WantsPng(const std::string& out) { return EndsWithIgnoringCase(out, ".png"); }

}  // namespace capture
