#pragma once
// What the display and backdrop tests share: a window procedure that keeps the display record's
// geometry as the application's does and records what it receives, fixtures that run the display
// set-up on the headless backend inside a temporary working directory (the shared
// test_common::HeadlessDisplay), pixel access, and the test fonts.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "display/bitmap_font.h"
#include "display/dx_window.h"
#include "headless_display.h"
#include "platform/backends/headless_backend.h"
#include "platform/directdraw/direct_draw.h"
#include "test_bitmaps.h"

namespace display_test {

// A message that the test window procedure received, with the number of message boxes that had
// been shown by then.
struct ReceivedMessage {
  UINT message;
  std::size_t boxesShownBefore;
};
const std::vector<ReceivedMessage>& ReceivedMessages();

// One pixel of an 8-bit surface, read through the stand-in's view of its memory.
BYTE PixelAt(const IDirectDrawSurface* surface, std::uint32_t x, std::uint32_t y);
// Sets every pixel of an 8-bit surface.
void FillSurface(IDirectDrawSurface* surface, BYTE value);

// Pixel (i, j) of glyph cell g of a test font.
using GlyphPixelFunction = BYTE (*)(std::uint32_t glyph, std::uint32_t i, std::uint32_t j);
// Never 0, and telling the cell and the place in it apart, so that a copy of a glyph is
// recognisable.
BYTE GlyphCellPixel(std::uint32_t glyph, std::uint32_t i, std::uint32_t j);
// Writes a test font: 16 columns by 6 rows of 8 x 8 cells, the 95 printable characters and one
// spare.
void WriteTestFont(const std::string& path, GlyphPixelFunction glyphPixel);

// A headless display and a fresh DXWindow in g_window, inside a temporary working directory. The
// set-up itself is left to the test, so that it can inject faults first.
class HeadlessDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  virtual platform::HeadlessBackend::Settings BackendSettings() const { return {}; }

  // The path of a file in the temporary working directory.
  std::string PathOf(const std::string& name) const { return display_->PathOf(name); }
  const std::vector<platform::HeadlessBackend::MessageBox>& MessageBoxes() const;

  std::unique_ptr<test_common::HeadlessDisplay> display_;
  platform::HeadlessBackend* backend_ = nullptr;  // the display's
};

// The same after a complete, successful set-up, with helpers to place the view.
class DisplayTest : public HeadlessDisplayTest {
 protected:
  void SetUp() override;

  // The client size and the camera, as the window procedure and the frame composition set them.
  void SetView(DWORD width, DWORD height, DWORD cameraX, DWORD cameraY);
  IDirectDrawSurface* Backbuffer() const { return g_window->backbuffer; }
};

// The same with a test font of the given glyph pixels loaded from font.bmp, and the back buffer
// filled with kBackground.
class FontDisplayTest : public DisplayTest {
 protected:
  static constexpr BYTE kBackground = 250;

  explicit FontDisplayTest(GlyphPixelFunction glyphPixel) : glyphPixel_(glyphPixel) {}
  void SetUp() override;

  std::unique_ptr<BitmapFont> font_;

 private:
  GlyphPixelFunction glyphPixel_;
};

}  // namespace display_test
