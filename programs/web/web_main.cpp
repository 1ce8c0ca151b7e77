// The program of the web page: the demo over the web backend, recording its run, or, when the
// page's query asks for a capture, the capture tool's replay over the headless backend. The page
// (page.js) hands over its query's decoded names and values in turn, each as UTF-8 bytes with a
// length, and learns of the end through the module's exit.

#include <emscripten.h>
#include <sys/stat.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/demo_keys.h"
#include "files/bmp_writer.h"
#include "platform/backends/backend.h"
#include "platform/backends/web_backend.h"
#include "platform/win32/window_services.h"
#include "programs/quorvane3-capture/capture_input.h"
#include "programs/quorvane3-capture/capture_options.h"
#include "programs/web/page_recording.h"
#include "replay/capture_replay.h"
#include "replay/script.h"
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

// A capture runs in slices: between two frames, once a slice's time has gone by, the module gives
// the browser its turn, so that the page stays responsive to its controls and to being closed
// however long the replay is (a script of a few bytes can ask for thousands of hours).
constexpr double kSliceMilliseconds = 50;

struct CaptureSlices {
  std::uint64_t frames = 0;  // in all
  std::uint64_t shown = 0;   // so far
  double sliceEnd = 0;       // on the page's clock, in milliseconds
};

// After every frame of the capture: at the end of a slice, the progress goes to the page, the
// browser has its turn, and a Stop pressed meanwhile ends the run.
bool EndOfFrame(void* context, const platform::Frame&, std::uint64_t) {
  CaptureSlices& slices = *static_cast<CaptureSlices*>(context);
  ++slices.shown;
  if (emscripten_get_now() < slices.sliceEnd) return true;
  ShowCaptureProgress(static_cast<double>(slices.shown), static_cast<double>(slices.frames));
  emscripten_sleep(0);
  slices.sliceEnd = emscripten_get_now() + kSliceMilliseconds;
  if (CaptureStopAsked() == 0) return true;
  std::fprintf(stderr,
               QUORVANE_CAPTURE_NAME ": the capture was stopped after pass %" PRIu64 " of %" PRIu64 "\n",
               slices.shown, slices.frames);
  return false;
}

// Where the capture writes its picture: the module's working directory, where the page reads it.
constexpr const char* kPictureFile = "capture.bmp";

struct Parameter {
  const std::string& name;
  const std::string& value;
};

// The side of the block of CSS pixels that shows one pixel, which the page rounds to whole device
// pixels: 1 to 4, 1 for anything else.
std::uint32_t ParseScale(const std::string& value) {
  return value.size() == 1 && value[0] >= '1' && value[0] <= '4' ? static_cast<std::uint32_t>(value[0] - '0')
                                                                 : 1;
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

// The query as the capture tool's options: size, depth, frame-ms and frames are the options of
// the same names, state asks for the state lines, and input holds the script's tokens, which go to
// a file of the module's own for the option parser to read. The picture always goes to
// kPictureFile. Errors are the tool's, on stderr.
int RunCapture(const std::vector<Parameter>& query) {
  std::vector<std::string> arguments;
  int scripts = 0;
  for (const Parameter& parameter : query) {
    if (parameter.name == "capture") continue;
    if (parameter.name == "state" || parameter.name == "verify") {
      arguments.push_back("--" + parameter.name);
    } else if (parameter.name == "input") {
      const std::string path = "/tmp/capture-input-" + std::to_string(++scripts);
      std::FILE* file = std::fopen(path.c_str(), "wb");
      if (file == nullptr ||
          std::fwrite(parameter.value.data(), 1, parameter.value.size(), file) != parameter.value.size() ||
          std::fclose(file) != 0) {
        std::fprintf(stderr, QUORVANE_CAPTURE_NAME ": cannot keep the input script\n");
        return 2;
      }
      arguments.emplace_back("--input");
      arguments.push_back(path);
    } else if (parameter.name == "size" || parameter.name == "depth" || parameter.name == "frame-ms" ||
               parameter.name == "frames") {
      arguments.push_back("--" + parameter.name);
      arguments.push_back(parameter.value);
    } else {
      std::fprintf(stderr, QUORVANE_CAPTURE_NAME ": unknown parameter %s\n",
                   support::Quoted(parameter.name).c_str());
      return 2;
    }
  }
  arguments.emplace_back("--out");
  arguments.emplace_back(kPictureFile);

  // The replay may end the process from inside the demo's loop, so the options and the script
  // live until then.
  static capture::Options options;
  static replay::Script script;
  capture::Request request = capture::Request::kRun;
  std::string error;
  std::string note;
  if (!capture::ParseOptions(arguments, &options, &request, &error) ||
      !capture::ReadScripts(&options, &script, &error, &note)) {
    std::fprintf(stderr, QUORVANE_CAPTURE_NAME ": %s\n", error.c_str());
    return 2;
  }
  if (!note.empty()) std::fprintf(stderr, QUORVANE_CAPTURE_NAME ": %s\n", note.c_str());
  static CaptureSlices slices;
  slices.frames = options.run.frames;
  options.run.observer = {.context = &slices, .frameShown = &EndOfFrame};
  return replay::Replay(options.run, script, &files::WriteBmp);
}

// The page's query words, whole.
std::vector<std::string> QueryWords() {
  std::vector<std::string> words(static_cast<std::size_t>(QueryWordCount()));
  for (std::size_t index = 0; index < words.size(); ++index) {
    words[index].resize(static_cast<std::size_t>(QueryWordSize(static_cast<int>(index))));
    CopyQueryWord(static_cast<int>(index), words[index].data());
  }
  return words;
}

}  // namespace

int main() {
  // The module's file system starts with a umask that leaves new files unreadable, the capture's
  // picture among them; the page has no other user to keep them from.
  umask(022);
  const std::vector<std::string> words = QueryWords();
  std::vector<Parameter> query;
  bool capture = false;
  std::uint32_t scale = 1;
  for (std::size_t index = 0; index + 1 < words.size(); index += 2) {
    query.push_back(Parameter{words[index], words[index + 1]});
    if (words[index] == "capture") capture = true;
    if (words[index] == "scale") scale = ParseScale(words[index + 1]);
  }
  const int status = capture ? RunCapture(query) : RunDemo(scale);
  // A real end, whatever is still pending in the browser: the page's exit handler shows it, and
  // nothing of the module runs after it.
  emscripten_force_exit(status);
  return status;
}
