// Feeds arbitrary text to the reader of scripts and recordings and plays back what it accepts.
// Beyond what the sanitizers catch, it checks the reader's promises: a refusal is one line naming
// the input and its line; what is accepted is kept in no more bytes than its text and a byte, plays back as
// many passes and checks as the script counts, and, written out again as a recording, reads back
// as the same passes, checks, window and set-up readings.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "replay/recording_writer.h"
#include "replay/script.h"
#include "replay/script_reader.h"

namespace {

// Scripts of more passes than this are played back this far: a repeat count can describe far
// more passes than a fuzzing run can afford to step through, one at a time.
constexpr std::uint64_t kPlayedPasses = std::uint64_t{1} << 14;

constexpr std::string_view kName = "fuzz.txt";

bool OneLine(const std::string& text) { return !text.empty() && text.find('\n') == std::string::npos; }

bool KeepText(void* context, const char* text, std::size_t size) {
  static_cast<std::string*>(context)->append(text, size);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  replay::Script script;
  replay::ScriptReader reader(&script);
  std::string error;
  if (!reader.ReadText(kName, text, &error)) {
    if (!OneLine(error) || error.find("\"fuzz.txt\" line ") != 0) std::abort();
    return 0;
  }
  if (!error.empty()) std::abort();
  if (!reader.Note().empty() && (!script.recorded || !OneLine(reader.Note()))) std::abort();
  // The shortest pass with an event, "+up", takes four bytes; with the space after it, as many as its text.
  if (script.Bytes() > size + 1) std::abort();

  // Every pass and check, up to the limit; then the same again from the script written out.
  const bool whole = script.Passes() <= kPlayedPasses;
  std::string written;
  replay::RecordingWriter writer(&KeepText, &written);
  writer.Begin(script.window, script.setupReadings);
  std::uint64_t played = 0;
  std::uint64_t checks = 0;
  replay::Script::Player player(script);
  for (const replay::Pass* pass = player.Next(); pass != nullptr && played < kPlayedPasses;
       pass = player.Next()) {
    ++played;
    if (pass->checked) ++checks;
    if (!pass->readings.empty() && !script.recorded) std::abort();
    writer.AddPass(*pass);
    if (pass->checked) writer.AddCheck(pass->check);
  }
  if (played != std::min(script.Passes(), kPlayedPasses)) std::abort();
  if (!whole) return 0;
  if (checks != script.Checks() || !writer.Flush()) std::abort();

  replay::Script again;
  replay::ScriptReader rereader(&again);
  if (!rereader.ReadText(kName, written, &error) || !rereader.Note().empty()) std::abort();
  if (!again.recorded || again.Passes() != script.Passes() || again.Checks() != script.Checks() ||
      again.setupReadings != script.setupReadings)
    std::abort();
  if (script.recorded && !(again.window == script.window)) std::abort();
  replay::Script::Player first(script);
  replay::Script::Player second(again);
  for (const replay::Pass* pass = first.Next(); pass != nullptr; pass = first.Next()) {
    const replay::Pass* other = second.Next();
    if (other == nullptr || !(*other == *pass)) std::abort();
  }
  return 0;
}
