#include "programs/quorvane3-capture/capture_input.h"

namespace capture {

bool ReadScripts(Options* options, replay::Script* script, std::string* error, std::string* note) {
  replay::ScriptReader reader(script);
  for (const std::string& input : options->inputs) {
    if (!reader.Read(input, error)) return false;
    if (!reader.Note().empty()) *note = reader.Note();
  }
  if (options->run.frames == 0) options->run.frames = script->Passes() == 0 ? 1 : script->Passes();
  return true;
}

}  // namespace capture
