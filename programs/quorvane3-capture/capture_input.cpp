#include "programs/quorvane3-capture/capture_input.h"

namespace capture {

bool ReadScripts(Options* options, replay::Script* script, std::string* error) {
  replay::ScriptReader reader(script);
  for (const std::string& input : options->inputs) {
    if (!reader.Read(input, error)) return false;
  }
  if (options->run.frames == 0) options->run.frames = script->Passes() == 0 ? 1 : script->Passes();
  return true;
}

}  // namespace capture
