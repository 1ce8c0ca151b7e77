#pragma once
// A run shared as a link: the fragment "#run=" and a recording's text compressed with raw DEFLATE
// (RFC 1951), written in base64url without padding (RFC 4648, section 5). The fragment stays in the
// browser: nothing of it goes to a server. Whatever follows the payload after an "&" ("&t=12.5",
// "&paused") is for the page that plays it, not part of the run.

#include <string>
#include <string_view>

#include "replay/script.h"
#include "replay/script_reader.h"

namespace replay {

// What marks an argument as a link, whether a whole address or the fragment alone.
inline constexpr std::string_view kRunLinkMark = "#run=";

// Whether the argument is a link rather than a file's name: it holds kRunLinkMark.
bool IsRunLink(std::string_view argument);

// Where a link asks its run to be played from, as it says after its payload: "&t=SECONDS" (the
// last one given, as the text it is) and "&paused".
struct RunLinkStart {
  bool hasSeconds = false;
  std::string seconds;
  bool paused = false;
};
RunLinkStart RunLinkStartOf(std::string_view link);

// The fragment, kRunLinkMark and the payload, of the recording's text.
std::string RunLinkFragment(std::string_view text);

// The text in the link's payload, inflated. Refused with one line when the payload is empty, not
// base64url, not DEFLATE, cut short, followed by bytes after its end, or when it inflates past
// kLargestScriptBytes: inflating stops there, and a text is only kept once its size is known.
bool RunLinkText(std::string_view link, std::string* text, std::string* error);

// Reads the input, a file's name or a link, into the script through its reader: a file as the
// reader reads it, a link's text through the reader's in-memory path, and refused unless it holds
// a recording. With `text`, the input's text is kept there too.
bool ReadFileOrLink(ScriptReader* reader, const Script& script, const std::string& input, std::string* error,
                    std::string* text = nullptr);

}  // namespace replay
