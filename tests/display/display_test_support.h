#pragma once
// What the display and backdrop tests share: small BMP files written by the test itself, a window
// procedure that keeps the display record's geometry as the application's does and records what
// it receives, and fixtures that run the display set-up on the headless backend inside a
// temporary working directory.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "display/dx_window.h"
#include "platform/direct_draw.h"
#include "platform/headless_backend.h"

namespace display_test {

// Writes an uncompressed 8-bit BMP with the display palette, so that each pixel's palette index
// reaches an 8-bit surface unchanged. pixel(x, y) gives the index, (0, 0) at the top left.
void WriteBmp8(const std::string& path, std::uint32_t width, std::uint32_t height,
               const std::function<std::uint8_t(std::uint32_t, std::uint32_t)>& pixel);
// Writes an uncompressed 24-bit BMP; pixel(x, y) gives the colour as 0xRRGGBB.
void WriteBmp24(const std::string& path, std::uint32_t width, std::uint32_t height,
                const std::function<std::uint32_t(std::uint32_t, std::uint32_t)>& pixel);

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

// A headless display and a fresh DXWindow in g_window, inside a temporary working directory. The
// set-up itself is left to the test, so that it can inject faults first.
class HeadlessDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  virtual platform::HeadlessBackend::Settings BackendSettings() const { return {}; }

  // The path of a file in the temporary working directory.
  std::string PathOf(const std::string& name) const { return directory_ + "/" + name; }
  const std::vector<platform::HeadlessBackend::MessageBox>& MessageBoxes() const;

  std::unique_ptr<platform::HeadlessBackend> backend_;

 private:
  std::string directory_;
  std::string previousDirectory_;
};

// The same after a complete, successful set-up, with helpers to place the view.
class DisplayTest : public HeadlessDisplayTest {
 protected:
  void SetUp() override;

  // The client size and the camera, as the window procedure and the frame composition set them.
  void SetView(DWORD width, DWORD height, DWORD cameraX, DWORD cameraY);
  IDirectDrawSurface* Backbuffer() const { return g_window->backbuffer; }
};

}  // namespace display_test
