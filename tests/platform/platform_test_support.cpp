/*
 * Fixtures and a message log for tests that run on a headless backend. The window procedure is a
 * plain function with no fixture to write to, so the log is one static list for the whole process,
 * emptied in SetUp. Each derived SetUp runs the base one first, then creates its drawing objects.
 */
#include "platform_test_support.h"

#include "platform/win32/fault_injection.h"
#include "platform/win32/window_services.h"

namespace platform_test {

std::vector<Received>& ReceivedMessages() {
  static std::vector<Received> received;
  return received;
}

void ClearReceived() { ReceivedMessages().clear(); }

std::vector<UINT> ReceivedNumbers() {
  std::vector<UINT> numbers;
  for (const Received& received : ReceivedMessages()) numbers.push_back(received.message);
  return numbers;
}

LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Recorded before it is passed on, so messages sent from inside the default procedure follow the
  // one that caused them.
  ReceivedMessages().push_back(Received{message, wParam, lParam});
  if (message == WM_CLOSE || message == WM_KEYDOWN || message == WM_KEYUP) return 0;
  return DefWindowProcA(window, message, wParam, lParam);
}

void PlatformTest::SetUp() {
  platform::ResetWindowServices();
  platform::InjectedFaults() = {};
  ClearReceived();
  UseBackend({});
}

void PlatformTest::TearDown() {
  // The drawing objects go while their backend is still installed; backend_ itself outlives this
  // call.
  drawing_.Release();
  platform::InstallBackend(nullptr);
  platform::InjectedFaults() = {};
  platform::ResetWindowServices();
}

void PlatformTest::UseBackend(const platform::HeadlessBackend::Settings& settings) {
  auto backend = std::make_unique<platform::HeadlessBackend>(settings);
  // Installed by raw pointer while the fixture keeps ownership; the old backend is destroyed by
  // the move below, once it is no longer the installed one.
  platform::InstallBackend(backend.get());
  backend_ = std::move(backend);
}

HWND PlatformTest::OpenWindow() {
  HWND window = test_common::OpenDisplayWindow(RecordingProc);
  // Drops the messages of opening, so a test sees just what follows.
  ClearReceived();
  return window;
}

void PlatformTest::StartDrawing(HWND window) { ASSERT_TRUE(drawing_.Start(window)) << drawing_.failure; }

IDirectDrawSurface* PlatformTest::MakeOffscreen(std::uint32_t width, std::uint32_t height) {
  IDirectDrawSurface* surface = drawing_.MakeKeyedOffscreen(width, height);
  EXPECT_NE(surface, nullptr) << drawing_.failure;
  return surface;
}

IDirectDrawSurface* PlatformTest::MakePrimary() {
  IDirectDrawSurface* surface = drawing_.MakePrimary();
  EXPECT_NE(surface, nullptr) << drawing_.failure;
  return surface;
}

void DrawingTest::SetUp() {
  PlatformTest::SetUp();
  StartDrawing(nullptr);
}

void DepthDrawingTest::SetUp() {
  PlatformTest::SetUp();
  // Replaces the default backend before any drawing object exists.
  UseBackend({.bitsPerPixel = GetParam()});
  StartDrawing(nullptr);
}

std::string DepthName(const ::testing::TestParamInfo<std::uint32_t>& info) {
  return std::to_string(info.param) + "Bits";
}

}  // namespace platform_test
