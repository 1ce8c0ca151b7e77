/*
 * Fills one script from all the inputs through a single reader, then fits the run settings to it.
 */
#include "programs/quorvane3-capture/capture_input.h"

#include "replay/run_settings.h"

namespace capture {

bool ReadScripts(Options* options, replay::Script* script, std::string* error, std::string* note) {
  replay::ScriptReader reader(script);
  for (const std::string& input : options->inputs) {
    if (!reader.Read(input, error)) return false;
    if (!reader.Note().empty()) *note = reader.Note();
  }
  // Fitting waits for the last input, because the script's length, which can set the frame count,
  // depends on all of them.
  if (!replay::FitRunToScript(*script, &options->run, error)) return false;
  if (script->recorded && !options->video.empty() && script->window.bitsPerPixel != 8) {
    *error = "--video needs depth 8: a GIF holds the 256 colours of the 8-bit display";
    return false;
  }
  return true;
}

}  // namespace capture
