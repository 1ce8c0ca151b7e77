#include "display_test_support.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/backend.h"
#include "platform/display_palette.h"
#include "platform/fault_injection.h"
#include "platform/window_services.h"

namespace display_test {
namespace {

std::vector<ReceivedMessage> g_received;
platform::HeadlessBackend* g_backend = nullptr;

void Put16(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
  bytes.push_back(static_cast<std::uint8_t>(value));
  bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
  Put16(bytes, value & 0xFFFF);
  Put16(bytes, value >> 16);
}

// File header, 40-byte info header and palette; rows follow bottom-up, padded to 4 bytes.
void WriteBmp(const std::string& path, std::uint32_t width, std::uint32_t height, std::uint32_t bitsPerPixel,
              const std::vector<std::uint8_t>& palette,
              const std::function<void(std::uint32_t, std::uint32_t, std::vector<std::uint8_t>&)>& put) {
  const std::uint32_t rowBytes = (width * bitsPerPixel / 8 + 3) / 4 * 4;
  const std::uint32_t offset = 14 + 40 + static_cast<std::uint32_t>(palette.size());
  std::vector<std::uint8_t> bytes;
  bytes.push_back('B');
  bytes.push_back('M');
  Put32(bytes, offset + rowBytes * height);
  Put32(bytes, 0);
  Put32(bytes, offset);
  Put32(bytes, 40);
  Put32(bytes, width);
  Put32(bytes, height);
  Put16(bytes, 1);
  Put16(bytes, bitsPerPixel);
  Put32(bytes, 0);
  Put32(bytes, rowBytes * height);
  Put32(bytes, 2835);
  Put32(bytes, 2835);
  Put32(bytes, static_cast<std::uint32_t>(palette.size() / 4));
  Put32(bytes, 0);
  bytes.insert(bytes.end(), palette.begin(), palette.end());
  for (std::uint32_t row = height; row-- > 0;) {
    const std::size_t start = bytes.size();
    for (std::uint32_t x = 0; x < width; ++x) put(x, row, bytes);
    bytes.resize(start + rowBytes, 0);
  }
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

void WriteBmp8(const std::string& path, std::uint32_t width, std::uint32_t height,
               const std::function<std::uint8_t(std::uint32_t, std::uint32_t)>& pixel) {
  std::vector<std::uint8_t> palette;
  for (const platform::PaletteEntry& entry : platform::DisplayPalette()) {
    palette.push_back(entry.blue);
    palette.push_back(entry.green);
    palette.push_back(entry.red);
    palette.push_back(0);
  }
  WriteBmp(path, width, height, 8, palette,
           [&](std::uint32_t x, std::uint32_t y, std::vector<std::uint8_t>& bytes) {
             bytes.push_back(pixel(x, y));
           });
}

void WriteBmp24(const std::string& path, std::uint32_t width, std::uint32_t height,
                const std::function<std::uint32_t(std::uint32_t, std::uint32_t)>& pixel) {
  WriteBmp(path, width, height, 24, {},
           [&](std::uint32_t x, std::uint32_t y, std::vector<std::uint8_t>& bytes) {
             const std::uint32_t rgb = pixel(x, y);
             bytes.push_back(static_cast<std::uint8_t>(rgb));
             bytes.push_back(static_cast<std::uint8_t>(rgb >> 8));
             bytes.push_back(static_cast<std::uint8_t>(rgb >> 16));
           });
}

const std::vector<ReceivedMessage>& ReceivedMessages() { return g_received; }

BYTE PixelAt(const IDirectDrawSurface* surface, std::uint32_t x, std::uint32_t y) {
  return surface->Pixels()[static_cast<std::size_t>(y) * surface->Pitch() + x];
}

void FillSurface(IDirectDrawSurface* surface, BYTE value) {
  std::fill_n(surface->Pixels(), static_cast<std::size_t>(surface->Pitch()) * surface->Height(), value);
}

void HeadlessDisplayTest::SetUp() {
  // A working directory of the test's own, for its bitmaps and the log file that the backdrop
  // opens.
  char pattern[] = "/tmp/quorvane-display-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  directory_ = pattern;
  previousDirectory_ = std::filesystem::current_path().string();
  std::filesystem::current_path(directory_);

  platform::InjectedFaults() = {};
  platform::ResetWindowServices();
  backend_ = std::make_unique<platform::HeadlessBackend>(BackendSettings());
  platform::InstallBackend(backend_.get());
  g_backend = backend_.get();
  g_received.clear();
  g_window = new DXWindow;
}

void HeadlessDisplayTest::TearDown() {
  if (g_window != nullptr) {
    if (g_window->backbuffer != nullptr) g_window->backbuffer->Release();
    if (g_window->screen != nullptr) g_window->screen->Release();
    if (g_window->directDraw != nullptr) g_window->directDraw->Release();
    if (g_window->factory != nullptr) g_window->factory->Release();
    delete g_window;
    g_window = nullptr;
  }
  platform::InjectedFaults() = {};
  platform::ResetWindowServices();
  g_backend = nullptr;
  if (!previousDirectory_.empty()) std::filesystem::current_path(previousDirectory_);
  if (!directory_.empty()) std::filesystem::remove_all(directory_);
}

const std::vector<platform::HeadlessBackend::MessageBox>& HeadlessDisplayTest::MessageBoxes() const {
  return backend_->MessageBoxes();
}

void DisplayTest::SetUp() {
  HeadlessDisplayTest::SetUp();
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

}  // namespace display_test

// The display window's procedure for the test programs: it keeps the record's client size and
// position as the application's procedure does, and records every message with the number of
// message boxes shown before it.
LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  display_test::g_received.push_back(
      {message, display_test::g_backend != nullptr ? display_test::g_backend->MessageBoxes().size() : 0});
  if (g_window != nullptr) {
    switch (message) {
      case WM_MOVE:
        g_window->windowX = LOWORD(static_cast<std::uintptr_t>(lParam));
        g_window->windowY = HIWORD(static_cast<std::uintptr_t>(lParam));
        return 0;
      case WM_SIZE:
        g_window->width = LOWORD(static_cast<std::uintptr_t>(lParam));
        g_window->halfWidth = g_window->width >> 1;
        g_window->height = HIWORD(static_cast<std::uintptr_t>(lParam));
        g_window->halfHeight = g_window->height >> 1;
        SetRect(&g_window->clientRect, 0, 0, static_cast<int>(g_window->width),
                static_cast<int>(g_window->height));
        return 0;
      case WM_SHOWWINDOW:
        g_window->visible = lParam != SW_PARENTCLOSING;
        return 0;
      default:
        break;
    }
  }
  return DefWindowProcA(window, message, wParam, lParam);
}
