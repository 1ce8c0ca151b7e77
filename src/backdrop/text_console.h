#pragma once
// A console that shows the most recent lines of text in a fixed rectangle of the back buffer, the
// newest at the bottom. Each line is rendered once, when it is added, into an 8-pixel band of the
// console's own canvas; each frame copies the held bands. The bands form a ring: when the console
// is full, a new line takes the band of the oldest one.

#include <cstdint>

#include "display/bitmap_font.h"
#include "display/dx_window.h"
#include "display/offscreen_surface.h"

struct TextConsole {
  static constexpr DWORD kMaxSlots = 50;
  static constexpr DWORD kBandHeight = 8;  // pixels per line, and per character across

  // A console at (x, y) in the back buffer, width x height pixels, holding height / 8 lines (at
  // most 50). It needs a font before the first line is added.
  TextConsole(DXWindow* window, std::int32_t x, std::int32_t y, DWORD width, DWORD height);
  ~TextConsole();
  TextConsole(const TextConsole&) = delete;
  TextConsole& operator=(const TextConsole&) = delete;

  void SetFont(BitmapFont* newFont);
  // Renders the zero-terminated text into the next band; the text is not kept. A line longer than
  // the console shows the characters that fit.
  void AddLine(const char* text);
  // Copies the held lines onto the back buffer, which must not be locked: the newest in the
  // console's bottom 8 rows, older ones above it.
  void Draw();

  BitmapFont* font;          // not owned; null until SetFont
  OffscreenSurface* canvas;  // owned; width x height pixels
  DXWindow* window;
  std::int32_t x;  // left edge in the back buffer
  std::int32_t y;  // top edge in the back buffer
  DWORD width;
  DWORD height;
  DWORD lineWidths[kMaxSlots];  // for each slot, the pixels of its band that belong to its line
  std::int32_t newest;          // the slot of the newest line; -1 before the first line
  DWORD lineCount;              // lines held, 0 to maxLines
  DWORD maxLines;               // slots in use: height / 8, at most 50
};
