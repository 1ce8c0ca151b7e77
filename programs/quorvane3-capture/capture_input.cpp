#include "programs/quorvane3-capture/capture_input.h"

namespace capture {

bool ReadScripts(Options* options, replay::Script* script, std::string* error, std::string* note) {
  replay::ScriptReader reader(script);
  for (const std::string& input : options->inputs) {
    if (!reader.Read(input, error)) return false;
    if (!reader.Note().empty()) *note = reader.Note();
  }
  // A recording replays the window it was made in, on its own clock.
  if (script->recorded && options->shaped) {
    *error = "a recording brings its own size, depth and clock: --size, --depth and --frame-ms are for scripts";
    return false;
  }
  if (script->recorded && !options->video.empty() && script->window.bitsPerPixel != 8) {
    *error = "--video needs depth 8: a GIF holds the 256 colours of the 8-bit display";
    return false;
  }
  if (options->run.frames == 0) options->run.frames = script->Passes() == 0 ? 1 : script->Passes();
  return true;
}

}  // namespace capture
