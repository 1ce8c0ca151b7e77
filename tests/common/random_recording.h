#pragma once
// Recordings of the real demo for tests and benchmarks: a script of random input, and the demo
// driven by a script over the headless backend on a clock that jitters as a machine's does,
// recorded through RecordingBackend and read back.

#include <cstdint>
#include <random>
#include <string>

#include "replay/script.h"

namespace test_common {

// A script of `passes` random passes: mostly idle runs and the arrow keys pressed, repeated and
// released, now and then a flood of keys in one pass (more than the demo takes in a pass, so that
// messages wait across passes), a resize (to nothing, too), a minimise and restore, a move (far
// off the screen, too), a hide or a show.
std::string RandomScript(std::mt19937& random, int passes);

// What the recording is made on.
struct RecordingMachine {
  std::uint32_t width = 640;
  std::uint32_t height = 480;
  std::uint32_t bitsPerPixel = 8;
  std::uint32_t seed = 1;  // of the clock's jitter
};

// The real demo driven by the script over the headless backend of the machine's client area and
// depth, its clock jittering, recorded until the script's end or the demo's; the recording read
// back. It runs in the current working directory, which holds the demo's bitmaps. False, with the
// error, when the script or the recording cannot be read or the demo does not start.
bool RecordDemo(const std::string& scriptText, const RecordingMachine& machine, replay::Script* recording,
                std::string* error);

}  // namespace test_common
