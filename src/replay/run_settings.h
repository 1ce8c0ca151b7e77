#pragma once
// What a run of the demo is (the window system's first client area and depth, the virtual cost of a
// frame, how many passes, what it reports), and the one home of the rules by which the capture
// tool's options and the web page's query give it its values.

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "replay/script.h"
#include "support/command_line.h"

namespace replay {

struct RunSettings {
  std::uint32_t width = 640;
  std::uint32_t height = 480;
  std::uint32_t bitsPerPixel = 8;
  std::uint64_t frameCostMicroseconds = 0;
  std::uint64_t frames = 0;  // passes in all; 0: until the demo quits (FitRunToScript sets it)
  std::string out;           // the picture after the last frame; empty: none
  bool state = false;        // a JSON line of the worm, camera and controls after every frame
  bool verify = false;       // at the end, a line on stderr saying how many checks held
  bool shaped = false;       // the size, the depth or the frame cost was given: for scripts only
  // A clip: the passes from the pass at one time to the pass at another, in microseconds of the
  // run's clock from the first pass's start (FitRunToClip, run_clip.h, turns them into passes).
  bool clipsFrom = false;
  bool clipsTo = false;
  std::uint64_t fromMicroseconds = 0;
  std::uint64_t toMicroseconds = 0;
  // The first pass whose frame and state line are reported; the passes before it run unseen.
  std::uint64_t firstReported = 1;
};

// The settings that take a value, each named as the capture tool's option: --size WxH (each side
// within kSides, script_reader.h), --depth 8|16|24|32, --frame-ms T, --frames N, and a clip's
// --from T and --to T in seconds.
enum class RunValue { kSize, kDepth, kFrameMs, kFrames, kFrom, kTo };

// The limits of those values that the help and the errors print.
inline constexpr support::NumberRange kFrameMilliseconds{0, 1'000'000};
inline constexpr support::NumberRange kFrameCounts{1, std::numeric_limits<std::uint64_t>::max()};
inline constexpr support::NumberRange kClipSeconds{0, 1'000'000'000};

// Takes the value into the settings. Empty when it was taken; else what it should have been, for
// the error ("8, 16, 24 or 32").
std::string TakeRunValue(RunValue which, std::string_view value, RunSettings* settings);

// Fits the settings to the script that the run is to replay. A recording replays the window it was
// made in, on its own clock: shaped settings are refused, false with the error; so are a clip's
// --from after its --to, and --to with --frames, which both say where the run ends. The frame
// count, when none was given, is the script's length, at least 1.
bool FitRunToScript(const Script& script, RunSettings* settings, std::string* error);

}  // namespace replay
