/*
 * Reads each input in turn into one script, then either stops at a recording for --link or fits
 * the run's settings to what was read.
 */
#include "programs/quorvane3-capture/capture_input.h"

#include "replay/run_link.h"
#include "replay/run_settings.h"
#include "support/printable_text.h"

namespace capture {

bool ReadScripts(Options* options, replay::Script* script, std::string* error, std::string* note,
                 std::string* text) {
  replay::ScriptReader reader(script);
  for (const std::string& input : options->inputs) {
    if (!replay::ReadFileOrLink(&reader, *script, input, error, text)) return false;
    // The note of a later input replaces an earlier one; an input without a note leaves it.
    if (!reader.Note().empty()) *note = reader.Note();
  }
  if (options->link) {
    if (!script->recorded) {
      *error = "--link needs a recording: " + support::Quoted(options->inputs.front()) +
               " is a script, which only the capture tool replays";
      return false;
    }
    return true;
  }
  if (!replay::FitRunToScript(*script, &options->run, error)) return false;
  // ParseOptions could check only the option's depth; a recording brings its own, known once it is
  // read.
  if (script->recorded && !options->video.empty() && script->window.bitsPerPixel != 8) {
    *error = "--video needs depth 8: a GIF holds the 256 colours of the 8-bit display";
    return false;
  }
  return true;
}

}  // namespace capture
