#include "programs/quorvane3/demo_options.h"

#include <charconv>
#include <cstdint>
#include <string_view>

#include "support/printable_text.h"
#include "support/program_identity.h"

namespace demo {

static_assert(platform::kLargestClientSide == 16384 && platform::SdlBackend::kMaxScale == 4,
              "the help and the error messages give these limits");

#define QUORVANE_DEMO_USAGE \
  "usage: " QUORVANE_DEMO_NAME " [--size WxH] [--scale N] [--fullscreen] [--record FILE | --play FILE [--timedemo]] [--help] " \
  "[--version]"

const char kDemoUsage[] = QUORVANE_DEMO_USAGE;

const char kDemoHelp[] = QUORVANE_DEMO_USAGE
    "\n"
    "Steer a worm over a tiled arena: the arrow keys steer, Escape quits, F11 or Alt+Enter toggles\n"
    "fullscreen, F12 or Print saves a screenshot. Reads tiles.bmp and font.bmp from the working\n"
    "directory and creates debug.log there.\n"
    "\n"
    "  --size WxH     first window size in screen pixels, sides 1 to 16384 (default: N times 800x600)\n"
    "  --scale N      show each picture pixel as an N x N block, N from 1 to 4 (default: 1; in\n"
    "                 fullscreen the largest that keeps the picture at least 800x600)\n"
    "  --fullscreen   start in fullscreen\n"
    "  --record FILE  record the run into FILE, which quorvane3-capture --input replays exactly\n"
    "  --play FILE    play a recording back in the window at its own pace; Escape stops it\n"
    "  --timedemo     with --play: play it as fast as the machine allows and print the speed\n"
    "  -h, --help     print this help and exit\n"
    "  --version      print the name and version and exit\n";

namespace {

bool ParseNumber(std::string_view text, std::uint32_t* value) {
  if (text.empty()) return false;
  const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return status == std::errc() && end == text.data() + text.size();
}

bool ParseSide(std::string_view text, std::uint32_t* side) {
  return ParseNumber(text, side) && *side >= 1 && *side <= platform::kLargestClientSide;
}

bool ParseSize(std::string_view text, std::uint32_t* width, std::uint32_t* height) {
  const std::size_t x = text.find('x');
  return x != std::string_view::npos && ParseSide(text.substr(0, x), width) &&
         ParseSide(text.substr(x + 1), height);
}

DemoCommandLine Misuse(std::string error) {
  DemoCommandLine misuse;
  misuse.request = DemoRequest::Misuse;
  misuse.error = std::move(error);
  return misuse;
}

}  // namespace

DemoCommandLine ParseDemoCommandLine(int count, const char* const* arguments) {
  DemoCommandLine command;
  bool optionsEnd = false;
  for (int index = 0; index < count; ++index) {
    const std::string_view argument = arguments[index];
    if (optionsEnd || !argument.starts_with('-') || argument == "-")
      return Misuse("unexpected argument " + support::Quoted(argument));
    if (argument == "--") {
      optionsEnd = true;
      continue;
    }
    if (argument == "-h" || argument == "--help") {
      command.request = DemoRequest::Help;
      return command;
    }
    if (argument == "--version") {
      command.request = DemoRequest::Version;
      return command;
    }
    if (argument == "--fullscreen") {
      command.settings.fullscreen = true;
      continue;
    }
    if (argument == "--timedemo") {
      command.timedemo = true;
      continue;
    }

    // The options with a value, given as the next argument or after "=".
    const std::size_t equals = argument.find('=');
    const std::string_view name = argument.substr(0, equals);
    if (name != "--size" && name != "--scale" && name != "--record" && name != "--play")
      return Misuse("unknown option " + support::Quoted(argument));
    std::string_view value;
    if (equals != std::string_view::npos) {
      value = argument.substr(equals + 1);
    } else if (index + 1 < count) {
      value = arguments[++index];
    } else {
      return Misuse(std::string(name) + " needs a value");
    }
    if (name == "--record" || name == "--play") {
      if (value.empty()) return Misuse(std::string(name) + " needs a file");
      (name == "--record" ? command.record : command.play) = value;
    } else if (name == "--size") {
      if (!ParseSize(value, &command.settings.width, &command.settings.height))
        return Misuse("bad value " + support::Quoted(value) +
                      " for --size: give WxH, each side from 1 to 16384");
    } else if (!ParseNumber(value, &command.settings.scale) || command.settings.scale < 1 ||
               command.settings.scale > platform::SdlBackend::kMaxScale) {
      return Misuse("bad value " + support::Quoted(value) + " for --scale: give a whole number from 1 to 4");
    } else {
      command.settings.scaleChosen = true;
    }
  }
  // A run is recorded or played back, not both; only a playback can be a timedemo.
  if (!command.record.empty() && !command.play.empty()) return Misuse("--record and --play do not go together");
  if (command.timedemo && command.play.empty()) return Misuse("--timedemo needs --play FILE");
  return command;
}

}  // namespace demo
