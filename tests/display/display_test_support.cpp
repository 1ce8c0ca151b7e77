#include "display_test_support.h"

#include <algorithm>

namespace display_test {
namespace {

std::vector<ReceivedMessage> g_received;
platform::HeadlessBackend* g_backend = nullptr;

}  // namespace

const std::vector<ReceivedMessage>& ReceivedMessages() { return g_received; }

BYTE PixelAt(const IDirectDrawSurface* surface, std::uint32_t x, std::uint32_t y) {
  return surface->Pixels()[static_cast<std::size_t>(y) * surface->Pitch() + x];
}

void FillSurface(IDirectDrawSurface* surface, BYTE value) {
  std::fill_n(surface->Pixels(), static_cast<std::size_t>(surface->Pitch()) * surface->Height(), value);
}

BYTE GlyphCellPixel(std::uint32_t glyph, std::uint32_t i, std::uint32_t j) {
  return static_cast<BYTE>(1 + (glyph * 8 + i + 3 * j) % 240);
}

void WriteTestFont(const std::string& path, GlyphPixelFunction glyphPixel) {
  test_common::WriteBmp8(path, 128, 48, [glyphPixel](std::uint32_t x, std::uint32_t y) {
    return glyphPixel(y / 8 * 16 + x / 8, x % 8, y % 8);
  });
}

void HeadlessDisplayTest::SetUp() {
  // A working directory of the test's own, for its bitmaps and the log file that the backdrop
  // opens.
  display_ = std::make_unique<test_common::HeadlessDisplay>(BackendSettings());
  ASSERT_FALSE(display_->Directory().empty());
  backend_ = &display_->Backend();
  g_backend = backend_;
  g_received.clear();
}

void HeadlessDisplayTest::TearDown() {
  g_backend = nullptr;
  backend_ = nullptr;
  display_.reset();
}

const std::vector<platform::HeadlessBackend::MessageBox>& HeadlessDisplayTest::MessageBoxes() const {
  return backend_->MessageBoxes();
}

void DisplayTest::SetUp() {
  HeadlessDisplayTest::SetUp();
  if (HasFatalFailure()) return;
  g_window->Initialize();
  ASSERT_NE(g_window->backbuffer, nullptr);
  ASSERT_EQ(g_window->backbuffer->BitsPerPixel(), 8u);
}

void DisplayTest::SetView(DWORD width, DWORD height, DWORD cameraX, DWORD cameraY) {
  g_window->width = width;
  g_window->height = height;
  g_window->halfWidth = width >> 1;
  g_window->halfHeight = height >> 1;
  g_window->clientRect = RECT{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
  g_window->cameraX = cameraX;
  g_window->cameraY = cameraY;
}

void FontDisplayTest::SetUp() {
  DisplayTest::SetUp();
  if (HasFatalFailure()) return;
  WriteTestFont(PathOf("font.bmp"), glyphPixel_);
  font_ = std::make_unique<BitmapFont>(g_window, "font.bmp");
  ASSERT_TRUE(font_->sheet->HasCells());
  FillSurface(Backbuffer(), kBackground);
}

}  // namespace display_test

// The display window's procedure for the test programs: it keeps the record's client size and
// position as the application's procedure does, and records every message with the number of
// message boxes shown before it.
LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  display_test::g_received.push_back(
      {message, display_test::g_backend != nullptr ? display_test::g_backend->MessageBoxes().size() : 0});
  return test_common::KeepClientGeometry(window, message, wParam, lParam);
}
