#pragma once
// What every frame of the demo shows wherever the worm is: the console's welcome line and the
// frame-time overlay. Shared by the tests that look at the scene and at a resized window.

#include <string>
#include <vector>

#include "glyph_masks.h"
#include "picture_measures.h"
#include "screenshot.h"

namespace e2e {

inline constexpr char kWelcomeLine[] = "Welcome to the Plinth/DX demo";
// The console is 120 pixels high, 360 pixels down the back buffer, and shows its one line at
// its bottom, whatever the window's size.
inline constexpr int kWelcomeLineY = 360 + 120 - 8;

// The text areas, which trail and star measures leave out: the overlay (at most 12 characters
// in the top-left corner) and the welcome line.
inline const std::vector<PixelRect> kTextAreas = {
    {0, 0, 12 * 8 + 2, 10}, {0, kWelcomeLineY, static_cast<int>(sizeof kWelcomeLine - 1) * 8, 8}};

// "" when the welcome line is drawn opaque, in white, glyph for glyph at (0, 472); else what differs.
std::string CheckWelcomeLine(const Screenshot& shot, const GlyphMasks& glyphs);

// The frame-time overlay as read from the colour-keyed white glyphs at (1, 1).
std::string ReadFrameTime(const Screenshot& shot, const GlyphMasks& glyphs);

// Whether the overlay reads as an average with two decimals followed by " MSPF" (".00 MSPF",
// "3.25 MSPF"), so that "MSPF" starts at x = 1 + 8k for k in 4..8.
bool IsFrameTimeText(const std::string& text);

}  // namespace e2e
