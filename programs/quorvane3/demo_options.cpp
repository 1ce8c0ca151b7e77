/*
 * Turns the program's arguments into one DemoCommandLine, which the caller acts on; nothing is
 * opened or printed here. ParseDemoCommandLine takes the words one by one through a
 * CommandLineReader driven by the kOptions table, then checks the options against each other, and
 * last lets a run link fill in a start. AnchorFileArguments must run before the process changes
 * its directory, since it resolves relative names against the current one. WindowStateUseOf reads
 * the finished command to decide whether the window state file is read and written.
 */
#include "programs/quorvane3/demo_options.h"

#include <filesystem>
#include <string_view>
#include <vector>

#include "replay/run_link.h"
#include "support/command_line.h"
#include "support/printable_text.h"
#include "support/program_identity.h"

namespace demo {

namespace {

// The limits of the options' values, which the help and the errors print.
constexpr support::NumberRange kSides{1, platform::kLargestClientSide};
constexpr support::NumberRange kScales{1, platform::SdlBackend::kMaxScale};

enum Option {
  kSizeOption,
  kScaleOption,
  kFullscreenOption,
  kRecordOption,
  kPlayOption,
  kTimedemoOption,
  kAtOption,
  kPausedOption,
  kConfigOption,
  kPrintConfigOption,
  kHelpOption,
  kVersionOption
};

// The third field says whether the option takes a value. Spellings that share a code are one
// option to the parser, as -h and --help are. A new option needs a code, a row here, a case in
// ParseDemoCommandLine and its place in the usage and help texts.
constexpr support::OptionSpelling kOptions[] = {
    {"--size", kSizeOption, true},
    {"--scale", kScaleOption, true},
    {"--fullscreen", kFullscreenOption, false},
    {"--record", kRecordOption, true},
    {"--play", kPlayOption, true},
    {"--timedemo", kTimedemoOption, false},
    {"--at", kAtOption, true},
    {"--paused", kPausedOption, false},
    {"--config", kConfigOption, true},
    {"--print-config", kPrintConfigOption, false},
    {"-h", kHelpOption, false},
    {"--help", kHelpOption, false},
    {"--version", kVersionOption, false},
};

// Starts from a fresh command, so settings read before the error are dropped and the caller sees
// just the request and its message.
DemoCommandLine Misuse(std::string error) {
  DemoCommandLine misuse;
  misuse.request = DemoRequest::Misuse;
  misuse.error = std::move(error);
  return misuse;
}

}  // namespace

// A macro rather than a constant, because adjacent string literals are joined by the compiler: the
// same text becomes kDemoUsage and the head of kDemoHelp.
#define QUORVANE_DEMO_USAGE                                                \
  "usage: " QUORVANE_DEMO_NAME                                             \
  " [--size WxH] [--scale N] [--fullscreen]"                               \
  " [--record FILE | --play FILE|LINK [--timedemo | [--at T] [--paused]]]" \
  " [--config FILE] [--print-config] [--help] [--version]"

const char kDemoUsage[] = QUORVANE_DEMO_USAGE;

// clang-format off
const std::string kDemoHelp = QUORVANE_DEMO_USAGE "\n"
    "Steer a worm over a tiled arena: the arrow keys (or a gamepad's d-pad and left stick) steer,\n"
    "Escape (or Back) quits, F11 or Alt+Enter toggles fullscreen, F12 or Print saves a screenshot;\n"
    "the config file can give these other keys. Reads tiles.bmp and font.bmp from the working\n"
    "directory and creates debug.log there. The window opens as it was left, unless --size,\n"
    "--scale or --fullscreen say otherwise.\n"
    "\n"
    "  --size WxH     first window size in screen pixels, sides " + support::RangeText(kSides) +
                     " (default: N times 800x600)\n"
    "  --scale N      show each picture pixel as an N x N block, N from " + support::RangeText(kScales) +
                     " (default: 1; in\n"
    "                 fullscreen the largest that keeps the picture at least 800x600)\n"
    "  --fullscreen   start in fullscreen\n"
    "  --record FILE  record the run into FILE, which quorvane3-capture --input replays exactly\n"
    "  --play FILE    play a recording in the window at its own pace, with the player's keys:\n"
    "                 Space pause, Right/Left 5 s on/back (Shift: 30 s), Home/End first/last pass,\n"
    "                 . and , one pass on/back, Up/Down speed x2 or /2, Backspace backwards, 0-9\n"
    "                 to 0%-90%, the mouse on the progress bar; Escape stops it. FILE may be a link\n"
    "                 to a recorded run, any argument holding #run=\n"
    "  --at T         with --play: start at T seconds of the recording, from " + support::RangeText(player::kStartSeconds) + "\n"
    "  --paused       with --play: start paused\n"
    "  --timedemo     with --play: play it as fast as the machine allows and print the speed\n"
    "  --config FILE  read the keys from FILE (default: $XDG_CONFIG_HOME/quorvane3/quorvane3.conf,\n"
    "                 by default ~/.config/quorvane3/quorvane3.conf)\n"
    "  --print-config print the default config file, to start one's own from, and exit\n"
    "  -h, --help     print this help and exit\n"
    "  --version      print the name and version and exit\n";
// clang-format on

DemoCommandLine ParseDemoCommandLine(int count, const char* const* arguments) {
  // The words are views of the caller's strings, not copies; what the command keeps of them goes
  // into its own strings.
  const std::vector<std::string_view> words(arguments, arguments + count);
  support::CommandLineReader reader(kOptions, words);
  DemoCommandLine command;
  support::CommandLineWord word;
  std::string error;
  for (;;) {
    const support::CommandLineReader::Found found = reader.Next(&word, &error);
    if (found == support::CommandLineReader::Found::kEnd) break;
    if (found == support::CommandLineReader::Found::kMisuse) return Misuse(error);
    if (found == support::CommandLineReader::Found::kArgument)
      return Misuse(support::UnexpectedArgument(word.value));
    // The code is the one from the word's row in kOptions, so the cast gives back an Option. The
    // switch has no default: an option without a case would be accepted and do nothing.
    switch (static_cast<Option>(word.code)) {
      case kHelpOption:
        command.request = DemoRequest::Help;
        // Returning here skips the words that follow and the checks after the loop: "--help --size
        // x" prints the help, while "--size x --help" is a misuse.
        return command;
      case kVersionOption:
        command.request = DemoRequest::Version;
        return command;
      case kFullscreenOption:
        command.settings.fullscreen = true;
        break;
      case kTimedemoOption:
        command.timedemo = true;
        break;
      case kPausedOption:
        command.paused = true;
        break;
      case kAtOption:
        if (!player::ParseStartSeconds(word.value, &command.atSeconds))
          return Misuse(support::BadValue(word.name, word.value,
                                          "give seconds from " + support::RangeText(player::kStartSeconds)));
        // atSeconds is 0 by default, so this flag, not the number, says that a start was asked
        // for.
        command.atGiven = true;
        break;
      case kPrintConfigOption:
        command.request = DemoRequest::PrintConfig;
        return command;
      case kConfigOption:
        // An empty value, as in "--config=", has to be refused here: an empty string in the
        // command means that the option was not given, and the argument would be dropped without a
        // word.
        if (word.value.empty()) return Misuse(std::string(word.name) + " needs a file");
        command.config = word.value;
        break;
      case kRecordOption:
      case kPlayOption:
        if (word.value.empty()) return Misuse(std::string(word.name) + " needs a file");
        (word.code == kRecordOption ? command.record : command.play) = word.value;
        break;
      case kSizeOption:
        if (!support::ParseSize(word.value, kSides, &command.settings.width, &command.settings.height))
          return Misuse(support::BadValue(word.name, word.value,
                                          "give WxH, each side from " + support::RangeText(kSides)));
        break;
      case kScaleOption:
        if (!support::ParseWholeNumber(word.value, kScales, &command.settings.scale))
          return Misuse(support::BadValue(word.name, word.value,
                                          "give a whole number from " + support::RangeText(kScales)));
        // Kept beside the number because the caller takes the desktop's scale when neither an
        // option nor the state file chose one.
        command.settings.scaleChosen = true;
        break;
    }
  }
  // A run is recorded or played back, not both; only a playback can be a timedemo.
  if (!command.record.empty() && !command.play.empty())
    return Misuse("--record and --play do not go together");
  // These checks wait until all words are read, so the order of the options does not matter:
  // "--timedemo --play FILE" passes as well as the reverse.
  if (command.timedemo && command.play.empty()) return Misuse("--timedemo needs --play FILE");
  if ((command.atGiven || command.paused) && command.play.empty())
    return Misuse(std::string(command.atGiven ? "--at" : "--paused") + " needs --play FILE");
  // With both --at and --paused given, the message names --at.
  if ((command.atGiven || command.paused) && command.timedemo)
    return Misuse(std::string(command.atGiven ? "--at" : "--paused") + " does not go with --timedemo");
  // A link may say where to start, as the page takes it; --at and --paused win over it, and a
  // timedemo plays every pass.
  if (!command.timedemo && replay::IsRunLink(command.play)) {
    const replay::RunLinkStart start = replay::RunLinkStartOf(command.play);
    // The link's seconds are parsed only when they are used, so with --at given a malformed time
    // in the link is not reported.
    if (start.hasSeconds && !command.atGiven) {
      if (!player::ParseStartSeconds(start.seconds, &command.atSeconds))
        return Misuse(support::BadValue(
            "t", start.seconds,
            "the link's start: give seconds from " + support::RangeText(player::kStartSeconds)));
      command.atGiven = true;
    }
    // A link can turn the pause on but not off: --paused holds even when the link does not ask for
    // it.
    if (start.paused) command.paused = true;
  }
  return command;
}

// Works on copies and stores them only after all three have resolved, so a failure at the second
// or third leaves the command as it was.
bool AnchorFileArguments(DemoCommandLine* command, std::string* error) {
  std::string record = command->record;
  std::string play = command->play;
  std::string config = command->config;
  for (std::string* path : {&record, &play, &config}) {
    // An empty name stays empty, still meaning "not given", and a link is not a path to be joined
    // to a directory.
    if (path->empty() || (path == &play && replay::IsRunLink(*path))) continue;
    // With an error code passed, std::filesystem::absolute reports a failure through it instead of
    // throwing a filesystem_error.
    std::error_code failed;
    const std::filesystem::path absolute = std::filesystem::absolute(*path, failed);
    if (failed) {
      *error = "cannot find " + support::Quoted(*path) + ": the working directory cannot be read (" +
               failed.message() + ")";
      return false;
    }
    *path = absolute.string();
  }
  command->record = std::move(record);
  command->play = std::move(play);
  command->config = std::move(config);
  return true;
}

// No options give {true, true}, "--scale 2" gives {false, true}, and any --play gives {false,
// false}, whatever else is set.
WindowStateUse WindowStateUseOf(const DemoCommandLine& command) {
  if (!command.play.empty()) return WindowStateUse{false, false};
  // Width 0 stands for no --size; a given one cannot be 0, as kSides starts at 1.
  const bool windowGiven =
      command.settings.width != 0 || command.settings.scaleChosen || command.settings.fullscreen;
  return WindowStateUse{!windowGiven, true};
}

}  // namespace demo
