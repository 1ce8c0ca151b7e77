/*
 * Parses one setting's text at a time into RunSettings, then settles the whole set against the
 * script to be replayed. TakeRunValue judges each value alone and leaves conflicts between
 * settings to FitRunToScript, which therefore has to run after the last value is taken. The flags
 * and a frame count of 0, meaning none given, carry what the second step needs.
 */
#include "replay/run_settings.h"

#include "replay/script_reader.h"

namespace replay {

std::string TakeRunValue(RunValue which, std::string_view value, RunSettings* settings) {
  switch (which) {
    case RunValue::kSize:
      settings->shaped = true;
      if (support::ParseSize(value, kSides, &settings->width, &settings->height)) return "";
      return "WxH, each side from " + support::RangeText(kSides);
    case RunValue::kDepth:
      settings->shaped = true;
      if (ParseDepth(value, &settings->bitsPerPixel)) return "";
      return "8, 16, 24 or 32";
    case RunValue::kFrameMs: {
      settings->shaped = true;
      double milliseconds = 0;
      if (!support::ParseDecimal(value, kFrameMilliseconds, &milliseconds))
        return "milliseconds from " + support::RangeText(kFrameMilliseconds);
      // The cast truncates, so adding 0.5 rounds to the nearest microsecond: 16.6667 ms gives
      // 16667.2, kept as 16667.
      settings->frameCostMicroseconds = static_cast<std::uint64_t>(milliseconds * 1000.0 + 0.5);
      return "";
    }
    case RunValue::kFrames:
      if (support::ParseWholeNumber(value, kFrameCounts, &settings->frames)) return "";
      return "a whole number of at least " + std::to_string(kFrameCounts.least);
    case RunValue::kFrom:
    case RunValue::kTo: {
      double seconds = 0;
      if (!support::ParseDecimal(value, kClipSeconds, &seconds))
        return "seconds from " + support::RangeText(kClipSeconds);
      // To the microsecond, the clock's unit in a frame's time.
      const auto microseconds = static_cast<std::uint64_t>(seconds * 1e6 + 0.5);
      // A flag goes with each time because 0 is itself a time that can be given.
      if (which == RunValue::kFrom) {
        settings->clipsFrom = true;
        settings->fromMicroseconds = microseconds;
      } else {
        settings->clipsTo = true;
        settings->toMicroseconds = microseconds;
      }
      return "";
    }
  }
  return "";
}

bool FitRunToScript(const Script& script, RunSettings* settings, std::string* error) {
  if (script.recorded && settings->shaped) {
    *error =
        "a recording brings its own size, depth and clock: --size, --depth and --frame-ms are for scripts";
    return false;
  }
  if (settings->clipsFrom && settings->clipsTo && settings->fromMicroseconds > settings->toMicroseconds) {
    *error = "--from comes after --to: a clip runs from the earlier time to the later";
    return false;
  }
  // Must precede the default below, which makes the count nonzero: settings with --to can be
  // fitted only once.
  if (settings->clipsTo && settings->frames != 0) {
    *error = "--to and --frames both say where the run ends: give one of them";
    return false;
  }
  // With --to this is just the search's upper bound, which FitRunToClip replaces.
  if (settings->frames == 0) settings->frames = script.Passes() == 0 ? 1 : script.Passes();
  return true;
}

}  // namespace replay
