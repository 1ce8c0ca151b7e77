#include "platform/sdl_backend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace {

// Without a window system the backend says so rather than opening a window nobody can see. How
// long it took is recorded with the result; no test asserts a time.
TEST(SdlBackendTest, NoDisplayMeansNoWindow) {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("SDL_VIDEODRIVER");
  platform::SdlBackend backend;
  platform::ClientArea area;
  const auto start = std::chrono::steady_clock::now();
  const bool opened = backend.OpenWindow("Quorvane 3", 800, 600, &area);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  ::testing::Test::RecordProperty(
      "open_window_microseconds",
      std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count()));
  EXPECT_FALSE(opened);

  // Without a window, events are none, frames go nowhere, and a message box becomes a line on stderr.
  platform::Event event;
  EXPECT_FALSE(backend.PollEvent(&event));
  const std::uint8_t pixel = 0;
  backend.Present(platform::Frame{&pixel, 4, 1, 1, 8});
  ::testing::internal::CaptureStderr();
  backend.ShowMessageBox("DXWindow::Initialize()", "CreateWindow Error # 1167");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "DXWindow::Initialize(): CreateWindow Error # 1167\n");
  EXPECT_EQ(backend.DisplayBitsPerPixel(), 8u);
  EXPECT_GT(backend.ClockFrequency(), 0u);
  const std::uint64_t before = backend.ClockCount();
  backend.SleepMilliseconds(1);
  EXPECT_GT(backend.ClockCount(), before);
}

}  // namespace
