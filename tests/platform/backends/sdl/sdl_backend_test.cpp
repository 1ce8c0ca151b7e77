#include "platform/backends/sdl/sdl_backend.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "files/png_writer.h"
#include "platform/pixels/pixel_format.h"
#include "platform/win32/win32_types.h"
#include "png_pixels.h"
#include "scratch_directory.h"
#include "slow_screenshot_writer.h"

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
  EXPECT_EQ(backend.WindowFailure(), "no X11 or Wayland display: set DISPLAY or WAYLAND_DISPLAY");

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

// A window of SDL's "dummy" video driver: a real SDL window with a picture in memory, no display.
class ScaledWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_VIDEODRIVER", "dummy", 1);
  }
  void TearDown() override { unsetenv("SDL_VIDEODRIVER"); }

  // The backend's window, found by its title among SDL's windows.
  static SDL_Window* FindWindow(const char* title) {
    for (Uint32 id = 1; id < 1000; ++id) {
      SDL_Window* window = SDL_GetWindowFromID(id);
      if (window != nullptr && std::strcmp(SDL_GetWindowTitle(window), title) == 0) return window;
    }
    return nullptr;
  }

  // Takes events until one of the kind comes; false when none does. SDL ends each round of polling
  // at a mark of its own, and an event pushed after the mark comes in the next round.
  static bool NextEvent(platform::SdlBackend& backend, platform::EventKind kind, platform::Event* event) {
    for (int round = 0; round < 2; ++round)
      while (backend.PollEvent(event))
        if (event->kind == kind) return true;
    return false;
  }
};

// The colour of a window pixel, 0xRRGGBB.
std::uint32_t WindowColour(const SDL_Surface* surface, int x, int y) {
  Uint32 value = 0;
  std::memcpy(&value, static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 4, 4);
  Uint8 red = 0;
  Uint8 green = 0;
  Uint8 blue = 0;
  SDL_GetRGB(value, surface->format, &red, &green, &blue);
  return (std::uint32_t{red} << 16) | (std::uint32_t{green} << 8) | blue;
}

// The window's size in window pixels, and what the backend reports above the seam: sizes divided
// by the scale and rounded up, so that the picture covers the window; positions rounded down.
TEST_F(ScaledWindowTest, ReportsTheWindowInPicturePixels) {
  struct Case {
    const char* name;
    platform::SdlBackend::Settings settings;
    int windowWidth;  // the window that opens for a request of 800 x 600
    int windowHeight;
    std::uint32_t pictureWidth;
    std::uint32_t pictureHeight;
  };
  const Case cases[] = {
      {"default", {}, 800, 600, 800, 600},
      {"scale 2, size asked", {8, 2, 0, 0}, 1600, 1200, 800, 600},
      {"scale 4, size asked", {8, 4, 0, 0}, 3200, 2400, 800, 600},
      {"scale 1, size given", {8, 1, 1024, 700}, 1024, 700, 1024, 700},
      {"scale 3, odd size given", {8, 3, 1001, 599}, 1001, 599, 334, 200},
      {"scale 4, window smaller than a block", {8, 4, 1, 3}, 1, 3, 1, 1},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    platform::SdlBackend backend(test.settings);
    platform::ClientArea area;
    ASSERT_TRUE(backend.OpenWindow("scaled window", 800, 600, &area)) << backend.WindowFailure();
    EXPECT_EQ(backend.WindowFailure(), "");
    SDL_Window* window = FindWindow("scaled window");
    ASSERT_NE(window, nullptr);
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    EXPECT_EQ(width, test.windowWidth);
    EXPECT_EQ(height, test.windowHeight);
    EXPECT_EQ(area.width, test.pictureWidth);
    EXPECT_EQ(area.height, test.pictureHeight);

    const std::uint32_t scale = test.settings.scale;
    SDL_SetWindowSize(window, 1003, 97);
    platform::Event event;
    ASSERT_TRUE(NextEvent(backend, platform::EventKind::Resized, &event));
    EXPECT_EQ(event.width, (1003 + scale - 1) / scale);
    EXPECT_EQ(event.height, (97 + scale - 1) / scale);
    // The dummy driver does not move windows: the event comes as a window system would send it.
    SDL_Event moved{};
    moved.type = SDL_WINDOWEVENT;
    moved.window.windowID = SDL_GetWindowID(window);
    moved.window.event = SDL_WINDOWEVENT_MOVED;
    moved.window.data1 = 401;
    moved.window.data2 = -5;
    ASSERT_EQ(SDL_PushEvent(&moved), 1);
    ASSERT_TRUE(NextEvent(backend, platform::EventKind::Moved, &event));
    EXPECT_EQ(event.x, 401 / static_cast<int>(scale));
    EXPECT_EQ(event.y, scale == 1 ? -5 : -((5 + static_cast<int>(scale) - 1) / static_cast<int>(scale)));
  }
}

// A close asked for from outside the window system (a signal) comes before the events that wait,
// once.
TEST_F(ScaledWindowTest, ARequestedCloseComesFirstAndOnce) {
  platform::SdlBackend backend;
  platform::ClientArea area;
  ASSERT_TRUE(backend.OpenWindow("closing", 80, 60, &area)) << backend.WindowFailure();
  platform::Event event;
  backend.BeginEventPump();
  while (backend.PollEvent(&event)) {
  }
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.windowID = SDL_GetWindowID(FindWindow("closing"));
  key.key.keysym.sym = SDLK_LEFT;
  ASSERT_EQ(SDL_PushEvent(&key), 1);
  platform::SdlBackend::RequestClose();
  backend.BeginEventPump();
  ASSERT_TRUE(backend.PollEvent(&event));
  EXPECT_EQ(event.kind, platform::EventKind::Close);
  ASSERT_TRUE(backend.PollEvent(&event));
  EXPECT_EQ(event.kind, platform::EventKind::KeyDown);
  EXPECT_EQ(event.virtualKey, static_cast<std::uint32_t>(VK_LEFT));
  EXPECT_FALSE(backend.PollEvent(&event));
}

// What the screenshot sink of the next test received.
struct ReceivedScreenshot {
  std::vector<std::uint8_t> pixels;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t bitsPerPixel = 0;
  int count = 0;
};
ReceivedScreenshot g_received;

void ReceiveScreenshot(const std::vector<std::uint8_t>& pixels, std::uint32_t width, std::uint32_t height,
                       std::uint32_t bitsPerPixel) {
  g_received.pixels = pixels;
  g_received.width = width;
  g_received.height = height;
  g_received.bitsPerPixel = bitsPerPixel;
  ++g_received.count;
}

// The window's own keys never reach the demo: F12 and Print hand the frame on screen, at the
// picture's own size, to the screenshot sink; F11 and Alt+Enter (with the Enter's release) toggle
// fullscreen. Enter without Alt, and the arrows, still reach the demo.
TEST_F(ScaledWindowTest, WindowKeysStayWithTheWindowAndF12HandsOverTheFrameOnScreen) {
  g_received = {};
  {
    platform::SdlBackend::Settings settings{8, 2, 0, 0};
    settings.screenshot = &ReceiveScreenshot;
    platform::SdlBackend backend(settings);
    platform::ClientArea area;
    ASSERT_TRUE(backend.OpenWindow("keys", 30, 20, &area)) << backend.WindowFailure();
    ASSERT_EQ(area.width, 30u);
    std::vector<std::uint8_t> frame(std::size_t{32} * 20);
    for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<std::uint8_t>(i * 7);
    backend.Present(platform::Frame{frame.data(), 32, 30, 20, 8});
    platform::Event event;
    backend.BeginEventPump();
    while (backend.PollEvent(&event)) {
    }

    const Uint32 window = SDL_GetWindowID(FindWindow("keys"));
    auto push = [&](Uint32 type, SDL_Keycode key, Uint16 mod) {
      SDL_Event sdlEvent{};
      sdlEvent.type = type;
      sdlEvent.key.windowID = window;
      sdlEvent.key.keysym.sym = key;
      sdlEvent.key.keysym.mod = mod;
      ASSERT_EQ(SDL_PushEvent(&sdlEvent), 1);
    };
    push(SDL_KEYDOWN, SDLK_F12, KMOD_NONE);
    push(SDL_KEYUP, SDLK_F12, KMOD_NONE);
    push(SDL_KEYDOWN, SDLK_F11, KMOD_NONE);
    push(SDL_KEYUP, SDLK_F11, KMOD_NONE);
    push(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT);
    push(SDL_KEYUP, SDLK_RETURN, KMOD_NONE);
    push(SDL_KEYDOWN, SDLK_RETURN, KMOD_NONE);
    push(SDL_KEYUP, SDLK_RETURN, KMOD_NONE);
    push(SDL_KEYDOWN, SDLK_LEFT, KMOD_NONE);
    backend.BeginEventPump();
    std::vector<std::pair<platform::EventKind, std::uint32_t>> keys;
    while (backend.PollEvent(&event)) {
      if (event.kind == platform::EventKind::KeyDown || event.kind == platform::EventKind::KeyUp)
        keys.emplace_back(event.kind, event.virtualKey);
    }
    EXPECT_EQ(keys, (std::vector<std::pair<platform::EventKind, std::uint32_t>>{
                        {platform::EventKind::KeyDown, VK_RETURN},
                        {platform::EventKind::KeyUp, VK_RETURN},
                        {platform::EventKind::KeyDown, VK_LEFT}}));
  }
  // The backend is gone, so its screenshot is written.
  ASSERT_EQ(g_received.count, 1);
  EXPECT_EQ(g_received.width, 30u);
  EXPECT_EQ(g_received.height, 20u);
  EXPECT_EQ(g_received.bitsPerPixel, 8u);
  ASSERT_EQ(g_received.pixels.size(), std::size_t{30} * 20);
  for (std::uint32_t y = 0; y < 20; ++y)
    for (std::uint32_t x = 0; x < 30; ++x)
      ASSERT_EQ(g_received.pixels[y * 30 + x], static_cast<std::uint8_t>((y * 32 + x) * 7)) << x << ", " << y;
}

// The keys that a player of runs and a binding of keys take reach the stand-in as virtual keys,
// pressed and released, with Shift and Alt as they were held; keys of no binding do not.
TEST_F(ScaledWindowTest, EveryBoundKeyReachesTheStandInWithItsModifiers) {
  struct Case {
    SDL_Keycode key;
    Uint16 mod;
    WPARAM virtualKey;  // 0: the key does not reach the stand-in
  };
  const Case cases[] = {
      {SDLK_SPACE, KMOD_NONE, VK_SPACE},
      {SDLK_HOME, KMOD_NONE, VK_HOME},
      {SDLK_END, KMOD_NONE, VK_END},
      {SDLK_PERIOD, KMOD_NONE, VK_OEM_PERIOD},
      {SDLK_COMMA, KMOD_NONE, VK_OEM_COMMA},
      {SDLK_0, KMOD_NONE, '0'},
      {SDLK_5, KMOD_NONE, '5'},
      {SDLK_9, KMOD_NONE, '9'},
      {SDLK_BACKSPACE, KMOD_NONE, VK_BACK},
      {SDLK_LEFT, KMOD_LSHIFT, VK_LEFT},
      {SDLK_RIGHT, KMOD_RSHIFT, VK_RIGHT},
      {SDLK_UP, KMOD_LSHIFT, VK_UP},
      {SDLK_DOWN, KMOD_LSHIFT | KMOD_LALT, VK_DOWN},
      {SDLK_ESCAPE, KMOD_NONE, VK_ESCAPE},
      {SDLK_q, KMOD_LSHIFT, 'Q'},
      {SDLK_CAPSLOCK, KMOD_NONE, 0},
  };
  platform::SdlBackend backend;
  platform::ClientArea area;
  ASSERT_TRUE(backend.OpenWindow("bound keys", 40, 30, &area)) << backend.WindowFailure();
  const Uint32 window = SDL_GetWindowID(FindWindow("bound keys"));
  platform::Event event;
  backend.BeginEventPump();
  while (backend.PollEvent(&event)) {
  }
  for (const Case& test : cases) {
    SCOPED_TRACE(SDL_GetKeyName(test.key));
    for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
      SDL_Event sdlEvent{};
      sdlEvent.type = type;
      sdlEvent.key.windowID = window;
      sdlEvent.key.keysym.sym = test.key;
      sdlEvent.key.keysym.mod = test.mod;
      ASSERT_EQ(SDL_PushEvent(&sdlEvent), 1);
    }
    backend.BeginEventPump();
    std::vector<platform::Event> keys;
    while (backend.PollEvent(&event))
      if (event.kind == platform::EventKind::KeyDown || event.kind == platform::EventKind::KeyUp)
        keys.push_back(event);
    if (test.virtualKey == 0) {
      EXPECT_TRUE(keys.empty());
      continue;
    }
    ASSERT_EQ(keys.size(), 2u);
    for (const platform::Event& key : keys) {
      EXPECT_EQ(key.virtualKey, test.virtualKey);
      EXPECT_EQ(key.shift, (test.mod & KMOD_SHIFT) != 0);
      EXPECT_EQ(key.alt, (test.mod & KMOD_ALT) != 0);
      EXPECT_FALSE(key.repeat);
    }
    EXPECT_EQ(keys[0].kind, platform::EventKind::KeyDown);
    EXPECT_EQ(keys[1].kind, platform::EventKind::KeyUp);
  }
}

// The user's keys in the window: W and Q reach the stand-in as Up and Escape, the arrow and Escape
// that the bindings no longer name do not, F is the fullscreen control and F11 no longer is, and
// keys that no binding names pass as before.
TEST_F(ScaledWindowTest, TheUsersKeysReachTheStandInAsTheArrowsAndEscape) {
  platform::SdlBackend::Settings settings;
  settings.keys.Of(platform::KeyAction::kUp) = {{SDLK_w, false}};
  settings.keys.Of(platform::KeyAction::kQuit) = {{SDLK_q, false}};
  settings.keys.Of(platform::KeyAction::kFullscreen) = {{SDLK_f, false}};
  platform::SdlBackend backend(settings);
  platform::ClientArea area;
  ASSERT_TRUE(backend.OpenWindow("own keys", 40, 30, &area)) << backend.WindowFailure();
  const Uint32 window = SDL_GetWindowID(FindWindow("own keys"));
  platform::Event event;
  backend.BeginEventPump();
  while (backend.PollEvent(&event)) {
  }
  for (const SDL_Keycode key :
       {SDLK_w, SDLK_UP, SDLK_q, SDLK_ESCAPE, SDLK_f, SDLK_F11, SDLK_DOWN, SDLK_SPACE}) {
    SDL_Event sdlEvent{};
    sdlEvent.type = SDL_KEYDOWN;
    sdlEvent.key.windowID = window;
    sdlEvent.key.keysym.sym = key;
    ASSERT_EQ(SDL_PushEvent(&sdlEvent), 1);
  }
  backend.BeginEventPump();
  std::vector<std::uint32_t> keys;
  while (backend.PollEvent(&event))
    if (event.kind == platform::EventKind::KeyDown) keys.push_back(event.virtualKey);
  EXPECT_EQ(keys, (std::vector<std::uint32_t>{VK_UP, VK_ESCAPE, VK_F1 + 10, VK_DOWN, VK_SPACE}));
}

// Screenshots asked for faster than they are written never hold up the loop: the window hands one
// over to be written and one more to wait; a further F12 meanwhile is refused with a line on
// stderr.
TEST_F(ScaledWindowTest, F12sFasterThanTheWriterNeverHoldUpTheLoop) {
  test_backends::g_slowWriter.Reset(0);
  {
    platform::SdlBackend::Settings settings{8, 1, 0, 0};
    settings.screenshot = &test_backends::WriteSlowly;
    platform::SdlBackend backend(settings);
    platform::ClientArea area;
    ASSERT_TRUE(backend.OpenWindow("flood", 30, 20, &area)) << backend.WindowFailure();
    const std::vector<std::uint8_t> frame(std::size_t{32} * 20, 7);
    backend.Present(platform::Frame{frame.data(), 32, 30, 20, 8});
    const Uint32 window = SDL_GetWindowID(FindWindow("flood"));
    for (int press = 0; press < 4; ++press) {
      for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event key{};
        key.type = type;
        key.key.windowID = window;
        key.key.keysym.sym = SDLK_F12;
        ASSERT_EQ(SDL_PushEvent(&key), 1);
      }
    }
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(test_backends::WaitedForTheWriter([&] {
      platform::Event event;
      for (int round = 0; round < 2; ++round) {
        backend.BeginEventPump();
        while (backend.PollEvent(&event)) {
        }
      }
    })) << "the loop waited for the screenshot writer";
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "quorvane3: no screenshot: one is being saved and another waits\n"
              "quorvane3: no screenshot: one is being saved and another waits\n");
    test_backends::g_slowWriter.LetThrough(2);
    test_backends::g_slowWriter.WaitFor(2, 2);
  }
  EXPECT_EQ(test_backends::g_slowWriter.written, (std::vector<std::uint32_t>{30, 30}));
}

// A presented picture fills the window with blocks of scale x scale pixels, whatever its depth;
// the last column and row of blocks are cut by the window's edge.
TEST_F(ScaledWindowTest, PresentShowsEachPixelAsABlock) {
  constexpr std::uint32_t kFrameWidth = 7;
  constexpr std::uint32_t kFrameHeight = 5;
  for (const std::uint32_t depth : {8u, 16u, 24u, 32u}) {
    for (const std::uint32_t scale : {1u, 2u, 3u, 4u}) {
      SCOPED_TRACE("depth " + std::to_string(depth) + ", scale " + std::to_string(scale));
      // A window one pixel short of whole blocks across and down.
      const std::uint32_t windowWidth = kFrameWidth * scale - (scale > 1 ? 1 : 0);
      const std::uint32_t windowHeight = kFrameHeight * scale - (scale > 1 ? 1 : 0);
      platform::SdlBackend backend({depth, scale, windowWidth, windowHeight});
      platform::ClientArea area;
      ASSERT_TRUE(backend.OpenWindow("blocks", 1, 1, &area)) << backend.WindowFailure();
      ASSERT_EQ(area.width, kFrameWidth);
      ASSERT_EQ(area.height, kFrameHeight);

      // Every pixel of the picture differs from its neighbours; the pitch has room to spare.
      const std::uint32_t bytes = platform::BytesPerPixel(depth);
      const std::uint32_t pitch = kFrameWidth * bytes + 5;
      std::vector<std::uint8_t> pixels(std::size_t{pitch} * kFrameHeight, 0xEE);
      std::vector<std::uint32_t> colours;
      for (std::uint32_t y = 0; y < kFrameHeight; ++y) {
        for (std::uint32_t x = 0; x < kFrameWidth; ++x) {
          std::uint8_t* pixel = pixels.data() + std::size_t{y} * pitch + std::size_t{x} * bytes;
          if (depth == 8)
            *pixel = static_cast<std::uint8_t>(1 + y * kFrameWidth + x);
          else
            platform::StorePixel(pixel, depth, 0x102030u * (1 + y * kFrameWidth + x));
          colours.push_back(platform::LoadPixel(pixel, depth));
        }
      }
      backend.Present(platform::Frame{pixels.data(), pitch, kFrameWidth, kFrameHeight, depth});

      SDL_Surface* surface = SDL_GetWindowSurface(FindWindow("blocks"));
      ASSERT_NE(surface, nullptr);
      ASSERT_EQ(surface->w, static_cast<int>(windowWidth));
      ASSERT_EQ(surface->h, static_cast<int>(windowHeight));
      ASSERT_EQ(surface->format->BytesPerPixel, 4);
      int wrong = 0;
      for (std::uint32_t y = 0; y < windowHeight; ++y) {
        for (std::uint32_t x = 0; x < windowWidth; ++x) {
          const std::uint32_t shown = WindowColour(surface, static_cast<int>(x), static_cast<int>(y));
          const std::uint32_t expected = colours[(y / scale) * kFrameWidth + x / scale];
          if (shown != expected && ++wrong <= 3)
            ADD_FAILURE() << "window pixel (" << x << ", " << y << ") shows " << std::hex << shown
                          << " instead of " << expected;
        }
      }
      EXPECT_EQ(wrong, 0);
    }
  }
}

// A picture of 16 bits holds each of the 65,536 pixel values once; the window shows every one in
// the colour that the capture tool's PNG of the same picture holds, read back by a PNG reader.
TEST_F(ScaledWindowTest, ShowsEvery16BitValueInTheColourOfItsPng) {
  constexpr std::uint32_t kSide = 256;
  std::vector<std::uint8_t> pixels(std::size_t{kSide} * kSide * 2);
  for (std::uint32_t value = 0; value < kSide * kSide; ++value) {
    pixels[2 * value] = static_cast<std::uint8_t>(value);
    pixels[2 * value + 1] = static_cast<std::uint8_t>(value >> 8);
  }
  platform::SdlBackend backend({16, 1, kSide, kSide});
  platform::ClientArea area;
  ASSERT_TRUE(backend.OpenWindow("every value", 1, 1, &area)) << backend.WindowFailure();
  backend.Present(platform::Frame{pixels.data(), kSide * 2, kSide, kSide, 16});
  SDL_Surface* surface = SDL_GetWindowSurface(FindWindow("every value"));
  ASSERT_NE(surface, nullptr);
  ASSERT_EQ(surface->format->BytesPerPixel, 4);

  test_common::ScratchDirectory scratch("sdl_backend_test");
  ASSERT_FALSE(scratch.Path().empty()) << "no scratch directory";
  const std::string png = scratch.PathOf("every-value.png");
  std::string error;
  ASSERT_TRUE(files::WritePng(png.c_str(), kSide, kSide, 16, pixels.data(), kSide * 2, nullptr, &error))
      << error;
  tools_testing::PngPixels picture;
  ASSERT_TRUE(tools_testing::ReadPngPixels(png, &picture, &error)) << error;
  ASSERT_EQ(picture.pixels.size(), std::size_t{kSide} * kSide);

  int wrong = 0;
  for (std::uint32_t value = 0; value < kSide * kSide; ++value) {
    const std::uint32_t x = value % kSide;
    const std::uint32_t y = value / kSide;
    const std::uint32_t shown = WindowColour(surface, static_cast<int>(x), static_cast<int>(y));
    const std::uint32_t written = picture.pixels[value] & 0xFFFFFFu;
    if (shown != written && ++wrong <= 3)
      ADD_FAILURE() << "pixel value 0x" << std::hex << value << ": the window shows " << shown
                    << ", the PNG holds " << written;
  }
  EXPECT_EQ(wrong, 0);
}

// Lowers the process's address-space limit to what it uses now and `more` bytes, for its lifetime.
class AddressSpaceLimit {
 public:
  explicit AddressSpaceLimit(std::uint64_t more) {
    getrlimit(RLIMIT_AS, &previous_);
    std::ifstream status("/proc/self/status");
    std::uint64_t usedKiB = 0;
    for (std::string line; std::getline(status, line);)
      if (line.starts_with("VmSize:")) usedKiB = std::strtoull(line.c_str() + 7, nullptr, 10);
    rlimit lowered = previous_;
    lowered.rlim_cur = usedKiB * 1024 + more;
    setrlimit(RLIMIT_AS, &lowered);
  }
  ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &previous_); }
  AddressSpaceLimit(const AddressSpaceLimit&) = delete;
  AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;

 private:
  rlimit previous_{};
};

// A window whose own picture cannot be given memory (16384 x 16384 takes 1 GiB) stays empty: the
// backend says so once on stderr, not at every frame, runs on, and shows the picture again once
// the window is small enough to hold one.
TEST_F(ScaledWindowTest, AWindowPictureWithoutMemoryIsSaidOnceAndTheDemoRunsOn) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves far more address space than the limit that this test sets";
#endif
  platform::SdlBackend backend({8, 1, 16384, 16384});
  platform::ClientArea area;
  const std::uint8_t pixel = 1;
  const platform::Frame frame{&pixel, 1, 1, 1, 8};
  {
    // The window opens all the same: only its picture lacks memory.
    const AddressSpaceLimit limit(std::uint64_t{256} << 20);
    ::testing::internal::CaptureStderr();
    const bool opened = backend.OpenWindow("large", 1, 1, &area);
    for (int pass = 0; opened && pass < 3; ++pass) backend.Present(frame);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "quorvane3: cannot show the window at 16384 x 16384: Out of memory\n");
    ASSERT_TRUE(opened) << backend.WindowFailure();
  }
  SDL_Window* window = FindWindow("large");
  ASSERT_NE(window, nullptr);
  SDL_SetWindowSize(window, 64, 48);
  ::testing::internal::CaptureStderr();
  backend.Present(frame);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  ASSERT_NE(surface, nullptr);
  ASSERT_EQ(surface->w, 64);
  EXPECT_EQ(WindowColour(surface, 0, 0), platform::LoadPixel(&pixel, 8));
}

// The random scripts run at every depth in turn, and at the next scale every four scripts.
std::uint32_t ScriptDepth(int script) { return std::array<std::uint32_t, 4>{8, 16, 24, 32}[script % 4]; }
std::uint32_t ScriptScale(int script) { return 1 + static_cast<std::uint32_t>(script / 4) % 4; }
std::string ScriptTrace(int script) {
  return "script " + std::to_string(script) + ": depth " + std::to_string(ScriptDepth(script)) + ", scale " +
         std::to_string(ScriptScale(script));
}

// A frame of the display's depth that the tests change and show.
struct TestFrame {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t depth = 8;
  std::uint32_t pitch = 0;
  std::vector<std::uint8_t> pixels;

  TestFrame(std::uint32_t frameWidth, std::uint32_t frameHeight, std::uint32_t frameDepth,
            std::mt19937& random)
      : width(frameWidth), height(frameHeight), depth(frameDepth) {
    // Room to spare after each row, which is never shown.
    pitch = width * platform::BytesPerPixel(depth) + 3;
    pixels.resize(std::size_t{pitch} * height);
    for (std::uint8_t& byte : pixels) byte = static_cast<std::uint8_t>(random());
  }
  platform::Frame View() const { return platform::Frame{pixels.data(), pitch, width, height, depth}; }
  std::uint8_t* At(std::uint32_t x, std::uint32_t y) {
    return pixels.data() + std::size_t{y} * pitch + std::size_t{x} * platform::BytesPerPixel(depth);
  }
  std::uint32_t Colour(std::uint32_t x, std::uint32_t y) const {
    return platform::LoadPixel(
        pixels.data() + std::size_t{y} * pitch + std::size_t{x} * platform::BytesPerPixel(depth), depth);
  }
};

// The number of window pixels that do not show what a whole conversion of the frame would: each
// frame pixel as a block of scale x scale, as far as the window and the frame reach. The first few
// are reported.
int WrongWindowPixels(SDL_Window* window, const TestFrame& frame, std::uint32_t scale) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr) {
    ADD_FAILURE() << "no window surface";
    return 1;
  }
  const int width = std::min(surface->w, static_cast<int>(frame.width * scale));
  const int height = std::min(surface->h, static_cast<int>(frame.height * scale));
  int wrong = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const std::uint32_t shown = WindowColour(surface, x, y);
      const std::uint32_t expected = frame.Colour(x / scale, y / scale);
      if (shown != expected && ++wrong <= 3)
        ADD_FAILURE() << "window pixel (" << x << ", " << y << ") shows " << std::hex << shown
                      << " instead of " << expected;
    }
  return wrong;
}

// The window system loses the window's picture: every pixel another colour.
void Scribble(SDL_Window* window) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  ASSERT_NE(surface, nullptr);
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 1, 2, 3));
}

void SendWindowEvent(platform::SdlBackend& backend, SDL_Window* window, Uint8 kind) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.windowID = SDL_GetWindowID(window);
  event.window.event = kind;
  ASSERT_EQ(SDL_PushEvent(&event), 1);
  platform::Event taken;
  while (backend.PollEvent(&taken)) {
  }
}

// A present converts only the pieces of the frame that changed since the frame before: the rest
// of the window is left as it was. After an event that says the window's picture may be lost, the
// whole frame is converted again.
TEST_F(ScaledWindowTest, PresentConvertsOnlyWhatChanged) {
  struct Case {
    const char* name;
    std::vector<Uint8> events;  // what the window system sends after it lost the picture
  };
  const Case cases[] = {
      {"an expose", {SDL_WINDOWEVENT_EXPOSED}},
      {"minimised and restored", {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED}},
      {"shown", {SDL_WINDOWEVENT_SHOWN}},
      {"maximised", {SDL_WINDOWEVENT_MAXIMIZED}},
  };
  for (const std::uint32_t scale : {1u, 3u}) {
    for (const Case& test : cases) {
      SCOPED_TRACE(std::string(test.name) + ", scale " + std::to_string(scale));
      std::mt19937 random(scale);
      TestFrame frame(70, 20, 8, random);
      platform::SdlBackend backend({8, scale, 70 * scale, 20 * scale});
      platform::ClientArea area;
      ASSERT_TRUE(backend.OpenWindow("changes", 1, 1, &area)) << backend.WindowFailure();
      SDL_Window* window = FindWindow("changes");
      ASSERT_NE(window, nullptr);
      backend.Present(frame.View());
      EXPECT_EQ(WrongWindowPixels(window, frame, scale), 0);

      // One pixel changes, in the third piece of row 5: only its piece is converted again.
      ASSERT_NO_FATAL_FAILURE(Scribble(window));
      *frame.At(40, 5) ^= 0x55;
      backend.Present(frame.View());
      SDL_Surface* surface = SDL_GetWindowSurface(window);
      int rewritten = 0;
      for (int y = 0; y < surface->h; ++y)
        for (int x = 0; x < surface->w; ++x) {
          if (WindowColour(surface, x, y) == 0x010203) continue;
          ++rewritten;
          const auto column = static_cast<std::uint32_t>(x) / scale;
          EXPECT_TRUE(static_cast<std::uint32_t>(y) / scale == 5 && column >= 32 && column < 48)
              << "window pixel (" << x << ", " << y << ") was converted again";
        }
      EXPECT_EQ(rewritten, static_cast<int>(16 * scale * scale));
      EXPECT_EQ(WindowColour(surface, static_cast<int>(40 * scale), static_cast<int>(5 * scale)),
                frame.Colour(40, 5));

      // The window system lost the picture and says so: the same frame is converted whole.
      ASSERT_NO_FATAL_FAILURE(Scribble(window));
      for (const Uint8 event : test.events) ASSERT_NO_FATAL_FAILURE(SendWindowEvent(backend, window, event));
      backend.Present(frame.View());
      EXPECT_EQ(WrongWindowPixels(window, frame, scale), 0);
    }
  }
}

// An overlay (a player's progress bar) lies over the frame's rows and never in the frame: where it
// lies the window shows its colours; where it lay before, the frame again, however the overlay moved;
// and once it is gone the window shows the frame alone, its rows converted again from the frame
// even when the frame itself did not change.
TEST_F(ScaledWindowTest, AnOverlayLiesOverTheFrameAndLeavesItWholeWhenItGoes) {
  constexpr std::uint32_t kWidth = 40;
  constexpr std::uint32_t kHeight = 20;
  // Overlay pixels of 32 bits, blue first: 0xRRGGBB `colour` everywhere, `width` x `rows`.
  const auto overlayPixels = [](std::uint32_t colour, std::uint32_t width, std::uint32_t rows) {
    std::vector<std::uint8_t> pixels(std::size_t{width} * rows * 4);
    for (std::size_t at = 0; at < pixels.size(); at += 4) {
      pixels[at] = static_cast<std::uint8_t>(colour);
      pixels[at + 1] = static_cast<std::uint8_t>(colour >> 8);
      pixels[at + 2] = static_cast<std::uint8_t>(colour >> 16);
    }
    return pixels;
  };
  for (const std::uint32_t depth : {8u, 32u}) {
    for (const std::uint32_t scale : {1u, 3u}) {
      SCOPED_TRACE("depth " + std::to_string(depth) + ", scale " + std::to_string(scale));
      std::mt19937 random(depth + scale);
      TestFrame frame(kWidth, kHeight, depth, random);
      platform::SdlBackend backend({depth, scale, kWidth * scale, kHeight * scale});
      platform::ClientArea area;
      ASSERT_TRUE(backend.OpenWindow("overlay", 1, 1, &area)) << backend.WindowFailure();
      SDL_Window* window = FindWindow("overlay");
      ASSERT_NE(window, nullptr);
      SDL_Surface* surface = SDL_GetWindowSurface(window);
      ASSERT_NE(surface, nullptr);
      // What the window shows at picture pixel (x, y), read at the top-left of its block.
      const auto shown = [&](std::uint32_t x, std::uint32_t y) {
        return WindowColour(surface, static_cast<int>(x * scale), static_cast<int>(y * scale));
      };
      const auto expectRows = [&](std::uint32_t first, std::uint32_t end, std::uint32_t columns,
                                  const char* what, auto&& colour) {
        int wrong = 0;
        for (std::uint32_t y = first; y < end; ++y)
          for (std::uint32_t x = 0; x < columns; ++x)
            if (shown(x, y) != colour(x, y) && ++wrong <= 3)
              ADD_FAILURE() << what << ": picture pixel (" << x << ", " << y << ") shows " << std::hex
                            << shown(x, y) << " instead of " << colour(x, y);
        return wrong;
      };
      const auto ofFrame = [&](std::uint32_t x, std::uint32_t y) { return frame.Colour(x, y); };

      // A band 30 pixels wide over rows 14 to 17, and the frame elsewhere.
      const std::vector<std::uint8_t> first = overlayPixels(0x20C040, 30, 4);
      const platform::SdlPresenter::Overlay low{first.data(), 30, 4, 14};
      backend.SetOverlay(&low);
      backend.Present(frame.View());
      EXPECT_EQ(expectRows(14, 18, 30, "the first overlay", [](auto, auto) { return 0x20C040u; }), 0);
      EXPECT_EQ(
          expectRows(14, 18, kWidth, "beside the overlay",
                     [&](std::uint32_t x, std::uint32_t y) { return x < 30 ? 0x20C040u : ofFrame(x, y); }),
          0);
      EXPECT_EQ(expectRows(0, 14, kWidth, "above the overlay", ofFrame), 0);
      EXPECT_EQ(expectRows(18, kHeight, kWidth, "below the overlay", ofFrame), 0);

      // The frame changes under the overlay, which moves up: the rows it left show the frame.
      *frame.At(5, 15) ^= 0x5A;
      const std::vector<std::uint8_t> second = overlayPixels(0xE0A010, kWidth, 3);
      const platform::SdlPresenter::Overlay higher{second.data(), kWidth, 3, 10};
      backend.SetOverlay(&higher);
      backend.Present(frame.View());
      EXPECT_EQ(expectRows(10, 13, kWidth, "the moved overlay", [](auto, auto) { return 0xE0A010u; }), 0);
      EXPECT_EQ(expectRows(13, kHeight, kWidth, "the rows it left", ofFrame), 0);

      // Gone, with the same frame: only the rows that it covered are converted again.
      ASSERT_NO_FATAL_FAILURE(Scribble(window));
      backend.SetOverlay(nullptr);
      backend.Present(frame.View());
      EXPECT_EQ(expectRows(10, 13, kWidth, "where the overlay was", ofFrame), 0);
      EXPECT_EQ(expectRows(0, 10, kWidth, "the rows never covered", [](auto, auto) { return 0x010203u; }), 0);
      // And the window, made whole, shows the frame alone.
      ASSERT_NO_FATAL_FAILURE(SendWindowEvent(backend, window, SDL_WINDOWEVENT_EXPOSED));
      backend.Present(frame.View());
      EXPECT_EQ(WrongWindowPixels(window, frame, scale), 0);
    }
  }
}

// Random scripts of frames with few or many changes, resizes of the window (announced or not),
// frames of another size than the window's, lost pictures with the window system's events, and
// the same frame again, at every depth and scale: after every present the window shows what a whole
// conversion of the frame would.
TEST_F(ScaledWindowTest, PresentMatchesAWholeConversionThroughRandomScripts) {
  std::mt19937 random(1717);
  for (int script = 0; script < 24; ++script) {
    const std::uint32_t depth = ScriptDepth(script);
    const std::uint32_t scale = ScriptScale(script);
    SCOPED_TRACE(ScriptTrace(script));
    auto windowSide = [&] { return static_cast<int>(1 + random() % (90 * scale)); };
    platform::SdlBackend backend(
        {depth, scale, static_cast<std::uint32_t>(windowSide()), static_cast<std::uint32_t>(windowSide())});
    platform::ClientArea area;
    ASSERT_TRUE(backend.OpenWindow("script", 1, 1, &area)) << backend.WindowFailure();
    SDL_Window* window = FindWindow("script");
    ASSERT_NE(window, nullptr);
    TestFrame frame(area.width, area.height, depth, random);
    for (int step = 0; step < 40; ++step) {
      const std::uint32_t what = random() % 11;
      if (what == 10) {
        // A resize that no event announces, the frame kept: only the window's new picture tells.
        SDL_EventState(SDL_WINDOWEVENT, SDL_IGNORE);
        SDL_SetWindowSize(window, windowSide(), windowSide());
        SDL_EventState(SDL_WINDOWEVENT, SDL_ENABLE);
      } else if (what == 0) {
        // A resize, and a frame of the client area's new size.
        SDL_SetWindowSize(window, windowSide(), windowSide());
        platform::Event taken;
        while (backend.PollEvent(&taken)) {
        }
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(window, &width, &height);
        frame = TestFrame((static_cast<std::uint32_t>(width) + scale - 1) / scale,
                          (static_cast<std::uint32_t>(height) + scale - 1) / scale, depth, random);
      } else if (what == 1) {
        // A frame larger or smaller than the client area.
        frame = TestFrame(1 + random() % 100, 1 + random() % 100, depth, random);
      } else if (what == 2) {
        ASSERT_NO_FATAL_FAILURE(Scribble(window));
        ASSERT_NO_FATAL_FAILURE(SendWindowEvent(backend, window, SDL_WINDOWEVENT_EXPOSED));
      } else if (what == 3) {
        ASSERT_NO_FATAL_FAILURE(SendWindowEvent(backend, window, SDL_WINDOWEVENT_MINIMIZED));
        ASSERT_NO_FATAL_FAILURE(Scribble(window));
        ASSERT_NO_FATAL_FAILURE(SendWindowEvent(backend, window, SDL_WINDOWEVENT_RESTORED));
      } else if (what == 4) {
        // The same frame again.
      } else if (what < 8) {
        // A few pixels.
        for (std::uint32_t change = random() % 4; change > 0; --change)
          *(frame.At(random() % frame.width, random() % frame.height) +
            random() % platform::BytesPerPixel(depth)) = static_cast<std::uint8_t>(random());
      } else {
        // Many bytes, anywhere in the rows, the room after them included.
        for (std::uint32_t change = random() % 400; change > 0; --change)
          frame.pixels[random() % frame.pixels.size()] = static_cast<std::uint8_t>(random());
      }
      backend.Present(frame.View());
      ASSERT_EQ(WrongWindowPixels(window, frame, scale), 0) << "after step " << step << " (" << what << ")";
    }
  }
}

// Where a frame differs from the frame shown before, piece by piece, as the stand-in marks it.
struct Marks {
  std::vector<std::uint64_t> words;
  std::uint32_t wordsPerRow = 0;
};

Marks MarksBetween(const std::vector<std::uint8_t>& before, const TestFrame& frame) {
  const std::size_t rowBytes = std::size_t{frame.width} * platform::BytesPerPixel(frame.depth);
  const std::size_t pieces = (rowBytes + platform::kChangedPieceBytes - 1) / platform::kChangedPieceBytes;
  Marks marks;
  marks.wordsPerRow = static_cast<std::uint32_t>((pieces + 63) / 64);
  marks.words.assign(std::size_t{marks.wordsPerRow} * frame.height, 0);
  for (std::uint32_t row = 0; row < frame.height; ++row)
    for (std::size_t piece = 0; piece < pieces; ++piece) {
      const std::size_t at = std::size_t{row} * frame.pitch + piece * platform::kChangedPieceBytes;
      const std::size_t bytes = std::min<std::size_t>(platform::kChangedPieceBytes,
                                                      rowBytes - piece * platform::kChangedPieceBytes);
      if (std::memcmp(before.data() + at, frame.pixels.data() + at, bytes) != 0)
        marks.words[row * marks.wordsPerRow + piece / 64] |= std::uint64_t{1} << (piece % 64);
    }
  return marks;
}

// Frames that say where they differ from an earlier frame, through random scripts: the window
// takes a frame's word for it only when it still shows that earlier frame as it was. Frames
// described against a frame that the window never showed, against the frame before the one shown,
// after the window system lost the picture, after a resize, and frames without a word, at every
// depth and scale: after every present the window shows what a whole conversion of the frame would.
TEST_F(ScaledWindowTest, PresentTakesAFramesChangesOnlyFromTheFrameItShows) {
  std::mt19937 random(4242);
  for (int script = 0; script < 16; ++script) {
    const std::uint32_t depth = ScriptDepth(script);
    const std::uint32_t scale = ScriptScale(script);
    SCOPED_TRACE(ScriptTrace(script));
    // Wide enough for rows of more than 64 pieces at every depth.
    const auto width = static_cast<std::uint32_t>(20 + random() % 300);
    const auto height = static_cast<std::uint32_t>(10 + random() % 40);
    platform::SdlBackend backend({depth, scale, width * scale, height * scale});
    platform::ClientArea area;
    ASSERT_TRUE(backend.OpenWindow("described", 1, 1, &area)) << backend.WindowFailure();
    SDL_Window* window = FindWindow("described");
    ASSERT_NE(window, nullptr);
    TestFrame frame(area.width, area.height, depth, random);
    std::uint64_t number = 0;
    std::uint64_t shownNumber = 0;
    std::vector<std::uint8_t> shown = frame.pixels;
    auto change = [&] {
      for (std::uint32_t count = 1 + random() % 30; count > 0; --count)
        *(frame.At(random() % frame.width, random() % frame.height) +
          random() % platform::BytesPerPixel(depth)) ^= static_cast<std::uint8_t>(1 + random() % 255);
    };
    auto present = [&](std::uint64_t since, const std::vector<std::uint8_t>& sinceFrame) {
      const Marks marks = MarksBetween(sinceFrame, frame);
      const platform::FrameChanges changes{since, marks.words.data(), marks.wordsPerRow};
      platform::Frame view = frame.View();
      view.number = ++number;
      view.changes = &changes;
      backend.Present(view);
      shown = frame.pixels;
      shownNumber = view.number;
    };
    backend.Present(frame.View());
    for (int step = 0; step < 40; ++step) {
      const std::uint32_t what = random() % 8;
      if (what < 3) {
        // What the demo's frames say: the changes since the frame shown.
        change();
        present(shownNumber, shown);
      } else if (what == 3) {
        // Since a frame that the window never showed.
        change();
        const std::vector<std::uint8_t> skipped = frame.pixels;
        const std::uint64_t skippedNumber = ++number;
        change();
        present(skippedNumber, skipped);
      } else if (what == 4) {
        // Since the frame shown before the one shown now.
        const std::vector<std::uint8_t> earlier = shown;
        const std::uint64_t earlierNumber = shownNumber;
        change();
        present(shownNumber, shown);
        change();
        present(earlierNumber, earlier);
      } else if (what == 5) {
        ASSERT_NO_FATAL_FAILURE(Scribble(window));
        ASSERT_NO_FATAL_FAILURE(SendWindowEvent(backend, window, SDL_WINDOWEVENT_EXPOSED));
        present(shownNumber, shown);
      } else if (what == 6) {
        // A resize that no event announces, the frame kept.
        SDL_EventState(SDL_WINDOWEVENT, SDL_IGNORE);
        SDL_SetWindowSize(window, static_cast<int>(1 + random() % (330 * scale)),
                          static_cast<int>(1 + random() % (60 * scale)));
        SDL_EventState(SDL_WINDOWEVENT, SDL_ENABLE);
        change();
        present(shownNumber, shown);
      } else {
        // A frame without a word on its changes.
        change();
        platform::Frame view = frame.View();
        view.number = ++number;
        backend.Present(view);
        shown = frame.pixels;
        shownNumber = view.number;
      }
      ASSERT_EQ(WrongWindowPixels(window, frame, scale), 0) << "after step " << step << " (" << what << ")";
    }
  }
}

// F12 while the window shows a frame that came with its changes, which the window did not keep:
// the screenshot is the next frame, and the window shows that frame.
TEST_F(ScaledWindowTest, AScreenshotOfAFrameNotKeptIsTheNextFrame) {
  g_received = {};
  std::mt19937 random(12);
  TestFrame frame(40, 20, 8, random);
  {
    platform::SdlBackend::Settings settings{8, 1, 40, 20};
    settings.screenshot = &ReceiveScreenshot;
    platform::SdlBackend backend(settings);
    platform::ClientArea area;
    ASSERT_TRUE(backend.OpenWindow("pending", 1, 1, &area)) << backend.WindowFailure();
    SDL_Window* window = FindWindow("pending");
    ASSERT_NE(window, nullptr);
    std::uint64_t number = 0;
    std::vector<std::uint8_t> shown = frame.pixels;
    auto present = [&](bool described) {
      const Marks marks = MarksBetween(shown, frame);
      const platform::FrameChanges changes{number, marks.words.data(), marks.wordsPerRow};
      platform::Frame view = frame.View();
      view.number = ++number;
      view.changes = described ? &changes : nullptr;
      backend.Present(view);
      shown = frame.pixels;
    };
    present(false);
    *frame.At(3, 4) ^= 0x5A;
    present(true);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.windowID = SDL_GetWindowID(window);
    key.key.keysym.sym = SDLK_F12;
    ASSERT_EQ(SDL_PushEvent(&key), 1);
    platform::Event event;
    while (backend.PollEvent(&event)) {
    }
    *frame.At(30, 15) ^= 0x33;
    present(true);
    EXPECT_EQ(WrongWindowPixels(window, frame, 1), 0);
  }
  // The backend is gone, so its screenshot is written.
  ASSERT_EQ(g_received.count, 1);
  ASSERT_EQ(g_received.width, 40u);
  ASSERT_EQ(g_received.height, 20u);
  for (std::uint32_t y = 0; y < 20; ++y)
    ASSERT_EQ(std::memcmp(g_received.pixels.data() + y * 40, frame.pixels.data() + y * frame.pitch, 40), 0)
        << "row " << y;
}

// Two presses while the window shows a frame that it did not keep are two screenshots, both
// handed over at the next present.
TEST_F(ScaledWindowTest, EveryPressWhileTheFrameIsNotKeptIsAScreenshot) {
  test_backends::g_slowWriter.Reset(2);
  std::mt19937 random(13);
  TestFrame frame(40, 20, 8, random);
  platform::SdlBackend::Settings settings{8, 1, 40, 20};
  settings.screenshot = &test_backends::WriteSlowly;
  platform::SdlBackend backend(settings);
  platform::ClientArea area;
  ASSERT_TRUE(backend.OpenWindow("pending twice", 1, 1, &area)) << backend.WindowFailure();
  SDL_Window* window = FindWindow("pending twice");
  ASSERT_NE(window, nullptr);
  platform::Frame view = frame.View();
  view.number = 1;
  backend.Present(view);
  // The next frame comes with its changes, and the window does not keep it.
  const std::vector<std::uint8_t> before = frame.pixels;
  *frame.At(3, 4) ^= 0x5A;
  const Marks marks = MarksBetween(before, frame);
  const platform::FrameChanges changes{1, marks.words.data(), marks.wordsPerRow};
  view = frame.View();
  view.number = 2;
  view.changes = &changes;
  backend.Present(view);
  for (int press = 0; press < 2; ++press) {
    for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
      SDL_Event key{};
      key.type = type;
      key.key.windowID = SDL_GetWindowID(window);
      key.key.keysym.sym = SDLK_F12;
      ASSERT_EQ(SDL_PushEvent(&key), 1);
    }
  }
  platform::Event event;
  while (backend.PollEvent(&event)) {
  }
  EXPECT_TRUE(test_backends::g_slowWriter.begun.empty());
  view = frame.View();
  view.number = 3;
  view.changes = nullptr;
  backend.Present(view);
  test_backends::g_slowWriter.WaitFor(2, 2);
  EXPECT_EQ(test_backends::g_slowWriter.written, (std::vector<std::uint32_t>{40, 40}));
}

}  // namespace
