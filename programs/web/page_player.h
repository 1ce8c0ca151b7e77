#pragma once
// The page's player of a recorded run (index.html?play, or a link's #run=): the run shown on the
// page's canvas through the web backend, paced by the browser's animation frames, with the index of
// checkpoints built in the browser's idle time, and the controls taken between two frames: those
// that the page's keys and gamepads ask for through the player's table of keys, and those of its
// buttons and seek bar (page_player.js). A seek forwards past what the index reaches waits while
// the index is built in slices, so that the page never stops answering however far it goes.

#include <cstdint>

#include "player/player.h"
#include "replay/script.h"

// Plays the recording from the start's pass, in the module's working directory, which holds the
// demo's bitmaps, for as long as the page is open. Returns only when the player cannot open the
// recording: status 2, with its line on stderr.
int PlayInPage(const replay::Script& recording, const player::StartOptions& start, std::uint32_t scale);
