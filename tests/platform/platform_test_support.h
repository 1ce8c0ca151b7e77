#pragma once
// What the stand-in's tests share: a fixture that gives every test a fresh headless backend,
// fresh window services and no injected faults; a window procedure that records what it receives
// and, as the demo's does, keeps WM_CLOSE from the default procedure; and the drawing objects
// made the way the display set-up makes them (the shared test_common::HeadlessDrawing).

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "headless_drawing.h"
#include "platform/backends/headless_backend.h"
#include "platform/directdraw/direct_draw.h"
#include "platform/win32/win32_types.h"

namespace platform_test {

struct Received {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// Every message that RecordingProc received since the last ClearReceived.
std::vector<Received>& ReceivedMessages();
void ClearReceived();
std::vector<UINT> ReceivedNumbers();

// Records the message; swallows WM_CLOSE and key messages as the demo's procedure does, and
// passes everything else to DefWindowProcA.
LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

constexpr const char* kClassName = "Quorva3";

class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Replaces the backend with a new headless one of these settings.
  void UseBackend(const platform::HeadlessBackend::Settings& settings);
  // Registers the recording class and opens a window at the default size.
  HWND OpenWindow();
  // The factory, drawing object and, when a window is given, its client area for the primary.
  void StartDrawing(HWND window);
  // An offscreen surface keyed on colour 0, and the primary surface; both released with the rest.
  IDirectDrawSurface* MakeOffscreen(std::uint32_t width, std::uint32_t height);
  IDirectDrawSurface* MakePrimary();

  std::unique_ptr<platform::HeadlessBackend> backend_;
  // What the test made: released after each test, before the backend goes.
  test_common::HeadlessDrawing drawing_;
};

// The drawing objects made at the start, without a window, at the default 8 bits.
class DrawingTest : public PlatformTest {
 protected:
  void SetUp() override;
};

// The same at the depth that the test is instantiated with.
class DepthDrawingTest : public PlatformTest, public ::testing::WithParamInterface<std::uint32_t> {
 protected:
  void SetUp() override;
  std::uint32_t Bits() const { return GetParam(); }
};

// Every depth of the stand-in, and the names of their instances: "8Bits", "16Bits", ...
inline constexpr std::uint32_t kEveryDepth[] = {8, 16, 24, 32};
std::string DepthName(const ::testing::TestParamInfo<std::uint32_t>& info);

}  // namespace platform_test
