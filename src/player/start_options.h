#pragma once
// The start of a playback as the window's options (--at T, --paused) and the page's fragment
// (t=SECONDS, paused) give it: the rule for the time, shared by both.

#include <string_view>

#include "support/command_line.h"

namespace player {

// The seconds of the recorded clock that a playback may start at.
inline constexpr support::NumberRange kStartSeconds{0, 100'000'000};

// A time in seconds ("83.5"), within kStartSeconds. The value is set only when the text is one.
bool ParseStartSeconds(std::string_view text, double* seconds);

}  // namespace player
