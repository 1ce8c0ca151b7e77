// The program of the web page: the demo over the web backend, recording its run; when the page's
// query asks for a capture, the replay's run over the headless backend, as the capture tool runs
// it; when it asks to play a recording, the player (page_player.h). The page (page.js) hands over
// its query's decoded names and values in turn, each as UTF-8 bytes with a length, and learns of
// the end through the module's exit.

#include <emscripten.h>
#include <sys/stat.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/demo_keys.h"
#include "files/bmp_writer.h"
#include "platform/backends/web_backend.h"
#include "platform/seam/backend.h"
#include "platform/win32/window_services.h"
#include "player/start_options.h"
#include "programs/web/page_player.h"
#include "programs/web/page_recording.h"
#include "replay/run.h"
#include "replay/run_clip.h"
#include "replay/run_settings.h"
#include "replay/script.h"
#include "replay/script_reader.h"
#include "support/command_line.h"
#include "support/printable_text.h"
#include "support/program_identity.h"

// The page's query (Module.queryWords, set by page.js): how many words, the byte size of one, and
// a copy of its bytes. A word is taken by its length, so that a NUL inside it is kept and the
// capture refuses what the tool refuses, instead of seeing the word cut short there.
EM_JS(int, QueryWordCount, (), { return Module.queryWords ? Module.queryWords.length : 0; });
EM_JS(int, QueryWordSize, (int index), { return Module.queryWords[index].length; });
EM_JS(void, CopyQueryWord, (int index, char* to), { HEAPU8.set(Module.queryWords[index], to); });

// A capture's progress for the page to show, and whether its Stop control was pressed.
EM_JS(void, ShowCaptureProgress, (double done, double total), {
  if (Module.captureProgress) Module.captureProgress(done, total);
});
EM_JS(int, CaptureStopAsked, (), { return Module.captureStopAsked ? 1 : 0; });

namespace {

struct QueryParameter {
  std::string name;
  std::string value;
};

// The page's parameters. The demo takes its scale; a capture takes the capture tool's options of
// the same names, without "--": the run's settings by the tool's rules, its state lines and checks,
// and its input, which is the text of a script or a recording itself.
enum Parameter { kCapture, kScale, kState, kVerify, kInput, kSize, kDepth, kFrameMs, kFrames, kFrom, kTo };

constexpr support::OptionSpelling kDemoParameters[] = {{"scale", kScale, true}};

// A playback takes the recording's text and the name that its lines give it (the file's, or the
// link), where it starts (seconds of the recorded clock) and whether it starts paused, and the
// demo's scale; the page's other parameters are none of its business.
enum PlayParameter { kPlay, kPlayInput, kPlayName, kStartAt, kStartPaused };

constexpr support::OptionSpelling kPlayParameters[] = {{"play", kPlay, false},
                                                       {"input", kPlayInput, true},
                                                       {"name", kPlayName, true},
                                                       {"t", kStartAt, true},
                                                       {"paused", kStartPaused, false}};

constexpr support::OptionSpelling kCaptureParameters[] = {
    {"capture", kCapture, false}, {"state", kState, false},
    {"verify", kVerify, false},   {"input", kInput, true},
    {"size", kSize, true},        {"depth", kDepth, true},
    {"frame-ms", kFrameMs, true}, {"frames", kFrames, true},
    {"from", kFrom, true},        {"to", kTo, true}};

// The scale at which the page shows the demo, as the window's --scale: the side of the block of
// CSS pixels that shows one pixel, which the page rounds to whole device pixels.
constexpr support::NumberRange kScales{1, platform::kLargestScale};

// A capture runs in slices: between two passes, once a slice's time has gone by, the module gives
// the browser its turn, so that the page stays responsive to its controls and to being closed
// however long the replay is (a script of a few bytes can ask for thousands of hours).
constexpr double kSliceMilliseconds = 50;

// Where the capture writes its picture: the module's working directory, where the page reads it.
constexpr const char* kPictureFile = "capture.bmp";

// The run's setting that a parameter gives.
replay::RunValue RunValueOf(int parameter) {
  switch (parameter) {
    case kSize:
      return replay::RunValue::kSize;
    case kDepth:
      return replay::RunValue::kDepth;
    case kFrameMs:
      return replay::RunValue::kFrameMs;
    case kFrom:
      return replay::RunValue::kFrom;
    case kTo:
      return replay::RunValue::kTo;
    default:
      return replay::RunValue::kFrames;
  }
}

// The demo's scale: the last one given, 1 when none is, or when it is not one.
std::uint32_t DemoScale(const std::vector<QueryParameter>& query) {
  std::uint32_t scale = 1;
  for (const QueryParameter& parameter : query) {
    if (support::FindOption(kDemoParameters, parameter.name) == nullptr) continue;
    scale = 1;
    support::ParseWholeNumber(parameter.value, kScales, &scale);
  }
  return scale;
}

// Whether the query asks for a capture.
bool AsksForCapture(const std::vector<QueryParameter>& query) {
  for (const QueryParameter& parameter : query) {
    const support::OptionSpelling* spelling = support::FindOption(kCaptureParameters, parameter.name);
    if (spelling != nullptr && spelling->code == kCapture) return true;
  }
  return false;
}

// Whether the query asks to play a recording.
bool AsksToPlay(const std::vector<QueryParameter>& query) {
  for (const QueryParameter& parameter : query) {
    const support::OptionSpelling* spelling = support::FindOption(kPlayParameters, parameter.name);
    if (spelling != nullptr && spelling->code == kPlay) return true;
  }
  return false;
}

int RunDemo(std::uint32_t scale) {
  platform::WebBackend backend(8, scale, IsDemoKey);
  PageRecording recording(&backend);
  platform::InstallBackend(recording.Backend());
  char commandLine[] = "";
  const int result = WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWDEFAULT);
  recording.Finish();
  platform::InstallBackend(nullptr);
  return result;
}

// A parameter that the capture cannot take: one line, the tool's words where the tool has them.
int Misuse(const std::string& error) {
  std::fprintf(stderr, QUORVANE_CAPTURE_NAME ": %s\n", error.c_str());
  return 2;
}

// The capture: the query read as the capture tool reads its command line (every name first, then
// the values in turn, then the inputs), the picture written to kPictureFile, and the run stepped in
// slices. Errors are the tool's, on stderr.
int RunCapture(const std::vector<QueryParameter>& query) {
  for (const QueryParameter& parameter : query) {
    if (support::FindOption(kCaptureParameters, parameter.name) == nullptr)
      return Misuse("unknown parameter " + support::Quoted(parameter.name));
  }
  replay::RunSettings settings;
  std::vector<const std::string*> inputs;
  for (const QueryParameter& parameter : query) {
    switch (const int code = support::FindOption(kCaptureParameters, parameter.name)->code) {
      case kCapture:
        break;
      case kState:
        settings.state = true;
        break;
      case kVerify:
        settings.verify = true;
        break;
      case kInput:
        inputs.push_back(&parameter.value);
        break;
      default:
        if (const std::string expected = replay::TakeRunValue(RunValueOf(code), parameter.value, &settings);
            !expected.empty())
          return Misuse(support::BadValue("--" + parameter.name, parameter.value, "expected " + expected));
    }
  }
  settings.out = kPictureFile;

  replay::Script script;
  replay::ScriptReader reader(&script);
  std::string error;
  std::string note;
  for (std::size_t index = 0; index < inputs.size(); ++index) {
    if (!reader.ReadText("input " + std::to_string(index + 1), *inputs[index], &error)) return Misuse(error);
    if (!reader.Note().empty()) note = reader.Note();
  }
  if (!replay::FitRunToScript(script, &settings, &error)) return Misuse(error);
  if (!note.empty()) std::fprintf(stderr, QUORVANE_CAPTURE_NAME ": %s\n", note.c_str());

  double sliceEnd = 0;  // on the page's clock, in milliseconds
  // At the end of a slice the progress goes to the page, the browser has its turn, and a Stop
  // pressed meanwhile ends the run. False once it was pressed.
  const auto between = [&sliceEnd, &settings](std::uint64_t passes) {
    if (emscripten_get_now() < sliceEnd) return true;
    ShowCaptureProgress(static_cast<double>(passes), static_cast<double>(settings.frames));
    emscripten_sleep(0);
    sliceEnd = emscripten_get_now() + kSliceMilliseconds;
    if (CaptureStopAsked() == 0) return true;
    std::fprintf(stderr,
                 QUORVANE_CAPTURE_NAME ": the capture was stopped after pass %" PRIu64 " of %" PRIu64 "\n",
                 passes, settings.frames);
    return false;
  };
  // A clip's passes are found first, as the tool finds them.
  if (const int status = replay::FitRunToClip(script, &settings, between); status != 0) return status;
  replay::Run run(settings, script, &files::WriteBmp);
  while (run.Step()) {
    if (!between(run.Passes())) return 1;
  }
  return run.Status();
}

// A playback's refusal: one line, as the demo's --play gives it.
int PlayRefused(const std::string& error) {
  std::fprintf(stderr, QUORVANE_DEMO_NAME ": %s\n", error.c_str());
  return 2;
}

// The playback of the recording that the page hands over, from where its start says.
int RunPlayer(const std::vector<QueryParameter>& query) {
  player::StartOptions start;
  const std::string* input = nullptr;
  std::string name = "the recording";
  for (const QueryParameter& parameter : query) {
    const support::OptionSpelling* spelling = support::FindOption(kPlayParameters, parameter.name);
    if (spelling == nullptr) continue;
    switch (spelling->code) {
      case kPlayInput:
        input = &parameter.value;
        break;
      case kPlayName:
        name = parameter.value;
        break;
      case kStartAt:
        if (!player::ParseStartSeconds(parameter.value, &start.atSeconds))
          return PlayRefused(support::BadValue(
              "t", parameter.value, "expected seconds from " + support::RangeText(player::kStartSeconds)));
        break;
      case kStartPaused:
        start.paused = true;
        break;
      default:
        break;
    }
  }
  if (input == nullptr) return PlayRefused("nothing to play: the page was given no recording");
  replay::Script recording;
  replay::ScriptReader reader(&recording);
  std::string error;
  if (!reader.ReadText(name, *input, &error)) return PlayRefused(error);
  if (!reader.Note().empty()) std::fprintf(stderr, QUORVANE_DEMO_NAME ": %s\n", reader.Note().c_str());
  return PlayInPage(recording, start, DemoScale(query));
}

// The page's query, as names and values in turn.
std::vector<QueryParameter> Query() {
  std::vector<std::string> words(static_cast<std::size_t>(QueryWordCount()));
  for (std::size_t index = 0; index < words.size(); ++index) {
    words[index].resize(static_cast<std::size_t>(QueryWordSize(static_cast<int>(index))));
    CopyQueryWord(static_cast<int>(index), words[index].data());
  }
  std::vector<QueryParameter> query;
  for (std::size_t index = 0; index + 1 < words.size(); index += 2)
    query.push_back(QueryParameter{std::move(words[index]), std::move(words[index + 1])});
  return query;
}

}  // namespace

int main() {
  // The module's file system starts with a umask that leaves new files unreadable, the capture's
  // picture among them; the page has no other user to keep them from.
  umask(022);
  const std::vector<QueryParameter> query = Query();
  const int status = AsksForCapture(query) ? RunCapture(query)
                     : AsksToPlay(query)   ? RunPlayer(query)
                                           : RunDemo(DemoScale(query));
  // A real end, whatever is still pending in the browser: the page's exit handler shows it, and
  // nothing of the module runs after it.
  emscripten_force_exit(status);
  return status;
}
