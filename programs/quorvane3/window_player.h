#pragma once
// `quorvane3 --play`: a recording played by the player (src/player) in the real window. The demo's
// run goes on inside the player over the headless backend, as in the capture tool; the window
// shows the player's picture, shrunk by a whole number when it is larger than the window, with the
// progress bar laid over it while paused and for two seconds after any control or move of the
// mouse. The player gets the real time gone by, the window presents only when the pass shown or
// the bar changed (or the window system lost its picture), the player builds its index while the
// window is idle, and the window sleeps in slices of at most 20 ms between reading its events.

#include <string>

#include "platform/backends/sdl/sdl_backend.h"
#include "player/player.h"
#include "replay/script.h"

namespace demo {

// Plays the recording in the window until Escape or the close button: 0, or 1 when the window
// could not be opened (the backend says why) or the playback departed from the recording (said
// on stderr with the capture tool's line), or 2 when the player refuses the recording (said).
// `fontFile` is the demo's font bitmap, read for the bar's text.
int PlayInWindow(platform::SdlBackend& window, const replay::Script& recording,
                 const player::StartOptions& start, const char* fontFile);

}  // namespace demo
