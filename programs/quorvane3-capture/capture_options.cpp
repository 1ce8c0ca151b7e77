/*
 * Turns the command line into Options and a Request, and builds the usage and help texts.
 * ParseOptions takes the words in order through the reader and the option table, and passes each
 * option with a value to TakeValue, which stores it or says what was expected. Rules that join
 * several options wait until every word is read, so the order of the options does not matter to
 * them. The first error ends the parse with false and a message.
 */
#include "programs/quorvane3-capture/capture_options.h"

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "replay/key_names.h"
#include "replay/script.h"
#include "replay/script_reader.h"
#include "support/command_line.h"
#include "support/program_identity.h"

namespace capture {

namespace {

// The limit of the video's option, which the help and the errors print; the run's are the
// replay's (run_settings.h).
constexpr support::NumberRange kEvery{1, 1'000'000};

// These codes tie the table below to the code that acts on them: the reader returns one as
// word.code, and ParseOptions casts it back to this type. A new option needs a code here, a row in
// kOptions and a case in TakeValue, or a branch in ParseOptions if it takes no value.
enum Option {
  kAssetsOption,
  kSizeOption,
  kDepthOption,
  kFrameMsOption,
  kInputOption,
  kFramesOption,
  kOutOption,
  kStateOption,
  kVerifyOption,
  kVideoOption,
  kEveryOption,
  kFromOption,
  kToOption,
  kLinkOption,
  kHelpOption,
  kVersionOption
};

// The last field says whether a value belongs to the option. Two spellings may share a code, as -h
// and --help do.
constexpr support::OptionSpelling kOptions[] = {
    {"--assets", kAssetsOption, true},
    {"--size", kSizeOption, true},
    {"--depth", kDepthOption, true},
    {"--frame-ms", kFrameMsOption, true},
    {"--input", kInputOption, true},
    {"--frames", kFramesOption, true},
    {"--out", kOutOption, true},
    {"--state", kStateOption, false},
    {"--verify", kVerifyOption, false},
    {"--video", kVideoOption, true},
    {"--every", kEveryOption, true},
    {"--from", kFromOption, true},
    {"--to", kToOption, true},
    {"--link", kLinkOption, true},
    {"-h", kHelpOption, false},
    {"--help", kHelpOption, false},
    {"--version", kVersionOption, false},
};

// Only the text is folded to lower case, so the ending must be given in lower case. "RUN.GIF" with
// ".gif" is cut to ".GIF", folded letter by letter, and matches.
bool EndsWithIgnoringCase(std::string_view text, std::string_view ending) {
  // Must come before the cut: with a shorter text the unsigned subtraction would wrap round and
  // substr would throw.
  if (text.size() < ending.size()) return false;
  text = text.substr(text.size() - ending.size());
  for (std::size_t i = 0; i < ending.size(); ++i) {
    const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
    if (c != ending[i]) return false;
  }
  return true;
}

// The option's value into the options; else what the value should have been.
std::string TakeValue(Option option, std::string_view value, Options* options) {
  // An empty result means the value was taken; other text completes the "expected ..." of
  // ParseOptions' error. Several cases store the value before they judge it, so after a failure
  // the options may hold a refused value.
  switch (option) {
    case kAssetsOption:
      options->assets = value;
      return value.empty() ? "a directory" : "";
    case kSizeOption:
      return replay::TakeRunValue(replay::RunValue::kSize, value, &options->run);
    case kDepthOption:
      return replay::TakeRunValue(replay::RunValue::kDepth, value, &options->run);
    case kFrameMsOption:
      return replay::TakeRunValue(replay::RunValue::kFrameMs, value, &options->run);
    // Inputs add up in the order given, and ReadScripts reads them in that order. A repeated
    // --assets, --video or --out replaces the earlier value instead.
    case kInputOption:
      options->inputs.emplace_back(value);
      return value.empty() ? "a file or a link" : "";
    case kFramesOption:
      return replay::TakeRunValue(replay::RunValue::kFrames, value, &options->run);
    case kFromOption:
      return replay::TakeRunValue(replay::RunValue::kFrom, value, &options->run);
    case kToOption:
      return replay::TakeRunValue(replay::RunValue::kTo, value, &options->run);
    case kLinkOption:
      // A flag of its own is needed because an empty base is valid and asks for the fragment
      // alone, so linkBase cannot show whether --link was given.
      options->link = true;
      options->linkBase = value;
      return value.find('#') == std::string_view::npos ? "" : "the page's address without a fragment (#)";
    case kVideoOption:
      options->video = value;
      return EndsWithIgnoringCase(value, ".gif") ? "" : "a file name ending in .gif";
    case kEveryOption:
      if (support::ParseWholeNumber(value, kEvery, &options->every)) return "";
      return "a whole number from " + support::RangeText(kEvery);
    case kOutOption:
      options->run.out = value;
      if (EndsWithIgnoringCase(value, ".bmp") || EndsWithIgnoringCase(value, ".png")) return "";
      return "a file name ending in .bmp or .png";
    // ParseOptions deals with these four before it calls here; they are listed so that the switch
    // names every option.
    case kStateOption:
    case kVerifyOption:
    case kHelpOption:
    case kVersionOption:
      break;
  }
  return "";
}

// The script's named keys as the help lists them: "+left +up ... press a key, -left ... -esc
// release it".
std::string NamedKeys() {
  // The first and last entries of kKeyNames are read without a check, so that table must not be
  // empty.
  std::string text;
  for (const replay::KeyName& key : replay::kKeyNames) text.append("+").append(key.name).append(" ");
  text.append("press a key, -").append(std::begin(replay::kKeyNames)->name);
  return text.append(" ... -").append(std::prev(std::end(replay::kKeyNames))->name).append(" release it");
}

}  // namespace

// The synopsis, which begins the help too.
#define QUORVANE_CAPTURE_USAGE                                                                           \
  "usage: " QUORVANE_CAPTURE_NAME                                                                        \
  " [--assets DIR] [--size WxH] [--depth 8|16|24|32] [--frame-ms T] [--input SCRIPT|LINK] [--frames N] " \
  "[--from T] [--to T] [--out FILE.bmp|FILE.png] [--state] [--verify] [--video FILE.gif [--every N]] "   \
  "[--link BASE] [--help] [--version]"

// A plain literal, while kHelp is put together by function calls at start-up.
const char* const kUsage = QUORVANE_CAPTURE_USAGE;

// clang-format off
const std::string kHelp = QUORVANE_CAPTURE_USAGE "\n"
    "Runs the demo headless with a virtual clock, driven by a script: the same input, the same picture.\n"
    "  --assets DIR             run in DIR, which holds tiles.bmp and font.bmp (default: the program's own)\n"
    "  --size WxH               the first client size, each side " + support::RangeText(replay::kSides) +
                               " (default " + std::to_string(replay::RunSettings{}.width) + "x" +
                               std::to_string(replay::RunSettings{}.height) + ")\n"
    "  --depth N                display bits per pixel: 8, 16, 24 or 32 (default 8)\n"
    "  --frame-ms T             virtual milliseconds that each frame costs, " +
                               support::RangeText(replay::kFrameMilliseconds) + " (default 0)\n"
    "  --input SCRIPT|LINK      a script or a recording (docs/recording.md), at most " +
                               std::to_string(replay::kLargestScriptBytes >> 20) + " MiB in all, or a link\n"
    "                           to a recorded run (any argument holding #run=)\n"
    "  --frames N               passes in all (default: the script's length, at least 1)\n"
    "  --from T                 a clip: state lines and video from the pass at T seconds of the run's clock\n"
    "  --to T                   a clip: end at the pass at T seconds, whose picture --out writes\n"
    "  --out FILE.bmp|FILE.png  after the last frame, write the client area as BMP or PNG\n"
    "  --state                  after every frame, print one JSON line of the worm, camera and controls\n"
    "  --verify                 at the end, say how many of the input's checks held; fail unless all did\n"
    "  --video FILE.gif         write the run as an animated GIF at its recorded pace (depth 8 only)\n"
    "  --every N                with --video: take every Nth frame, N from " + support::RangeText(kEvery) +
                               " (default 1)\n"
    "  --link BASE              print the link to the recording given by --input, BASE (the page's\n"
    "                           address) in front; an empty BASE prints the fragment alone. Runs nothing:\n"
    "                           it takes --input alone\n"
    "  -h, --help               print this help and exit\n"
    "  --version                print the name and version and exit\n"
    "Script tokens: . nothing; " + NamedKeys() + ";\n"
    "  +key:N -key:N any virtual-key code; close; size:WxH a resize; N*TOKEN the token N times.\n";
// clang-format on

bool ParseOptions(const std::vector<std::string>& arguments, Options* options, Request* request,
                  std::string* error) {
  *request = Request::kRun;
  // Views, not copies: the argument strings must stay unchanged while the reader works through
  // them.
  const std::vector<std::string_view> words(arguments.begin(), arguments.end());
  support::CommandLineReader reader(kOptions, words);
  support::CommandLineWord word;
  for (;;) {
    const support::CommandLineReader::Found found = reader.Next(&word, error);
    if (found == support::CommandLineReader::Found::kEnd) break;
    if (found == support::CommandLineReader::Found::kMisuse) return false;
    if (found == support::CommandLineReader::Found::kArgument) {
      *error = support::UnexpectedArgument(word.value);
      return false;
    }
    const auto option = static_cast<Option>(word.code);
    // Help or version ends the parse at once: later words are not read and the checks after the
    // loop are skipped. "--every 2 --help" therefore gives the help, although --every without
    // --video is otherwise an error.
    if (option == kHelpOption || option == kVersionOption) {
      *request = option == kHelpOption ? Request::kHelp : Request::kVersion;
      return true;
    }
    if (option == kStateOption || option == kVerifyOption) {
      (option == kStateOption ? options->run.state : options->run.verify) = true;
      continue;
    }
    const std::string expected = TakeValue(option, word.value, options);
    if (!expected.empty()) {
      *error = support::BadValue(word.name, word.value, "expected " + expected);
      return false;
    }
  }
  if (options->link) {
    // Other options are noticed by values that differ from their defaults, so "--every 1" counts
    // as not given.
    const bool alone = options->assets.empty() && options->video.empty() && options->every == 1 &&
                       !options->run.shaped && options->run.frames == 0 && options->run.out.empty() &&
                       !options->run.state && !options->run.verify && !options->run.clipsFrom &&
                       !options->run.clipsTo;
    if (!alone) {
      *error = "--link prints the input's link and runs nothing: it takes --input and no other option";
      return false;
    }
    // ReadScripts relies on this when it quotes the first input in its own --link error.
    if (options->inputs.size() != 1) {
      *error = "--link needs one --input, the recording to link to";
      return false;
    }
  }
  if (options->video.empty() && options->every != 1) {
    *error = "--every needs --video FILE.gif";
    return false;
  }
  // This sees the depth from the command line only; ReadScripts repeats the test with a
  // recording's depth.
  if (!options->video.empty() && options->run.bitsPerPixel != 8) {
    *error = "--video needs --depth 8: a GIF holds the 256 colours of the 8-bit display";
    return false;
  }
  return true;
}

// Uses the same test as --out, so "shot.PNG" is accepted there and is a PNG here. TakeValue lets
// through only the two endings, so false for an accepted name means BMP; an empty name gives false
// too.
bool WantsPng(const std::string& out) { return EndsWithIgnoringCase(out, ".png"); }

}  // namespace capture
