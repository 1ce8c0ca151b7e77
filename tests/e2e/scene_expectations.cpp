/*
 * Checks and reads on-screen text through glyph masks; what ReadFrameTime returns is judged by
 * IsFrameTimeText.
 */
#include "scene_expectations.h"

#include "text_pattern.h"

namespace e2e {

std::string CheckWelcomeLine(const Screenshot& shot, const GlyphMasks& glyphs) {
  return CheckOpaqueText(shot, 0, kWelcomeLineY, kWelcomeLine, kWhite, glyphs);
}

std::string ReadFrameTime(const Screenshot& shot, const GlyphMasks& glyphs) {
  // The candidate characters cover all that the pattern in IsFrameTimeText accepts, the space
  // included.
  return ReadKeyedText(shot, 1, 1, kWhite, "0123456789. MSPF", glyphs);
}

bool IsFrameTimeText(const std::string& text) {
  static const test_support::TextPattern pattern("[0-9]{0,4}\\.[0-9]{2} MSPF");
  return pattern.Matches(text);
}

}  // namespace e2e
