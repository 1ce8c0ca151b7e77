#include "backdrop/text_console.h"

#include <algorithm>
#include <cstring>

TextConsole::TextConsole(DXWindow* window, std::int32_t x, std::int32_t y, DWORD width, DWORD height)
    : font(nullptr),
      canvas(nullptr),
      window(window),
      x(x),
      y(y),
      width(width),
      height(height),
      lineWidths{},
      newest(-1),
      lineCount(0),
      // A console higher than 50 bands holds 50 lines, the slots that lineWidths has; the bands
      // above them are never drawn.
      maxLines(std::min(height / kBandHeight, kMaxSlots)) {
  canvas = new OffscreenSurface(window, width, height);
}

TextConsole::~TextConsole() { delete canvas; }

void TextConsole::SetFont(BitmapFont* newFont) { font = newFont; }

void TextConsole::AddLine(const char* text) {
  if (lineCount < maxLines) ++lineCount;
  ++newest;
  if (static_cast<DWORD>(newest) >= lineCount) newest = 0;

  // A console lower than one band has no band to render into.
  if (maxLines == 0) return;

  // The glyphs overwrite the band from its left edge; an older, longer line's pixels to the right
  // stay in the canvas but lie outside the new line's width and are never shown.
  DWORD shown = 0;
  if (font != nullptr) {
    font->DrawString(canvas->surface, 0, static_cast<DWORD>(newest) * kBandHeight, text);
    // A line longer than the canvas shows the whole characters that fit; a wider copy would leave
    // the canvas and be refused, and the line would vanish.
    const std::size_t fitting = width / kBandHeight;
    shown = static_cast<DWORD>(std::min(std::strlen(text), fitting)) * kBandHeight;
  }
  lineWidths[newest] = shown;
}

void TextConsole::Draw() {
  if (window == nullptr || window->backbuffer == nullptr || canvas->surface == nullptr) return;

  // The newest line first, at the bottom, then older and older lines one band higher each.
  std::int32_t slot = newest + 1;
  for (DWORD age = 1; age <= lineCount; ++age) {
    --slot;
    if (slot < 0) slot = static_cast<std::int32_t>(lineCount) - 1;
    // An empty line takes its row and shows nothing.
    if (lineWidths[slot] == 0) continue;
    RECT band;
    band.left = 0;
    band.top = slot * static_cast<std::int32_t>(kBandHeight);
    band.right = static_cast<LONG>(lineWidths[slot]);
    band.bottom = band.top + static_cast<LONG>(kBandHeight);
    const std::int64_t row =
        static_cast<std::int64_t>(y) + height - static_cast<std::int64_t>(kBandHeight) * age;
    window->backbuffer->BltFast(static_cast<DWORD>(x), static_cast<DWORD>(row), canvas->surface, &band,
                                DDBLTFAST_NOCOLORKEY);
  }
}
