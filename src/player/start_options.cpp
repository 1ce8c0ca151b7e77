/*
 * Binds the shared decimal parser to the range of start times.
 */
#include "player/start_options.h"

namespace player {

bool ParseStartSeconds(std::string_view text, double* seconds) {
  return support::ParseDecimal(text, kStartSeconds, seconds);
}

}  // namespace player
