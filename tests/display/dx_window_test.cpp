/*
 * Checks the state that DXWindow's set-up leaves in g_window and the message boxes that the
 * headless backend collects on the way. The fixture stops short of Initialize(), so a test writes
 * its faults to platform::InjectedFaults() between SetUp() and that call. The good run pins sizes
 * and flags; the failing runs compare box texts and which handles are non-null. The order of boxes
 * and window creation is read from the messages that the test window procedure recorded.
 */
#include "display/dx_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display_test_support.h"
#include "platform/win32/fault_injection.h"

namespace {

using display_test::HeadlessDisplayTest;

// The caption is the same for every step, so the text alone says which step failed.
constexpr const char* kCaption = "DXWindow::Initialize()";

// Keeps the order of the boxes, so one vector comparison covers their number, order and wording.
std::vector<std::string> Texts(const std::vector<platform::HeadlessBackend::MessageBox>& boxes) {
  std::vector<std::string> texts;
  for (const auto& box : boxes) texts.push_back(box.text);
  return texts;
}

using DXWindowTest = HeadlessDisplayTest;

// Uses a local record that is never initialized, so the zeros must come from DXWindow itself and
// not from the set-up.
TEST_F(DXWindowTest, StartsWithEveryFieldZero) {
  const DXWindow window;
  EXPECT_EQ(window.directDraw, nullptr);
  EXPECT_EQ(window.factory, nullptr);
  EXPECT_EQ(window.screen, nullptr);
  EXPECT_EQ(window.backbuffer, nullptr);
  EXPECT_EQ(window.hwnd, nullptr);
  EXPECT_EQ(window.width, 0u);
  EXPECT_EQ(window.surfaceDesc.dwSize, 0u);
}

TEST_F(DXWindowTest, GoodSetUpLeavesTheBackbufferDescription) {
  g_window->Initialize();

  EXPECT_TRUE(MessageBoxes().empty());
  EXPECT_NE(g_window->factory, nullptr);
  EXPECT_NE(g_window->hwnd, nullptr);
  EXPECT_NE(g_window->directDraw, nullptr);
  // Asserted, not expected, because the lines below dereference both surfaces.
  ASSERT_NE(g_window->screen, nullptr);
  ASSERT_NE(g_window->backbuffer, nullptr);
  EXPECT_TRUE(g_window->screen->IsPrimary());
  EXPECT_EQ(g_window->backbuffer->Width(), 1600u);
  EXPECT_EQ(g_window->backbuffer->Height(), 1200u);

  const DDSURFACEDESC& desc = g_window->surfaceDesc;
  // A literal rather than sizeof, so the check does not move with the structure's layout in the
  // build.
  EXPECT_EQ(desc.dwSize, 108u);
  EXPECT_EQ(desc.dwFlags, DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH);
  EXPECT_EQ(desc.ddsCaps.dwCaps, DDSCAPS_OFFSCREENPLAIN);
  EXPECT_EQ(desc.dwWidth, 1600u);
  EXPECT_EQ(desc.dwHeight, 1200u);
  EXPECT_EQ(desc.ddpfPixelFormat.dwSize, 0u);  // no pixel format asked for: the display's

  const DDBLTFX& fx = g_window->clearFx;
  EXPECT_EQ(fx.dwSize, 100u);
  EXPECT_EQ(fx.dwFillColor, 0u);
  EXPECT_EQ(fx.dwDDFX, 0u);
  EXPECT_EQ(fx.dwROP, 0u);

  EXPECT_EQ(g_window->cameraX, 0u);
  EXPECT_EQ(g_window->cameraY, 0u);
  EXPECT_EQ(g_window->viewX, 0u);
  EXPECT_EQ(g_window->viewY, 0u);
  EXPECT_TRUE(g_window->visible);

  // The window is open and shown under its title, and its procedure reported the client size.
  EXPECT_EQ(backend_->WindowTitle(), "Quorvane 3");
  EXPECT_TRUE(backend_->WindowShown());
  // The client area is smaller than the 1600 x 1200 back buffer, so mixing up the two sizes fails
  // here.
  EXPECT_EQ(g_window->width, 640u);
  EXPECT_EQ(g_window->height, 480u);
}

// Each failing step shows exactly its own box, in step order, with the failure number in signed
// decimal; the steps that need the missing object are left out without a box or a crash.
TEST_F(DXWindowTest, EachFailureShowsItsBoxAndSkipsWhatDependsOnIt) {
  struct Case {
    const char* name;
    platform::Faults faults;
    std::vector<std::string> boxes;
    bool hasWindow, hasDirectDraw, hasScreen, hasBackbuffer;
  };
  // Builds a Faults value from a setter, so a row names just the steps that fail and the rest keep
  // their defaults.
  auto faults = [](auto set) {
    platform::Faults f;
    set(f);
    return f;
  };
  // The rows encode the dependencies: without the drawing object both surfaces are missing and no
  // box mentions them, while a failed window or screen still leaves a back buffer. Codes print as
  // signed 32-bit values: E_FAIL is 0x80004005, and 2147500037 - 4294967296 gives -2147467259.
  const Case cases[] = {
      {"factory",
       faults([](platform::Faults& f) { f.coCreateInstance = E_FAIL; }),
       {"CoCreateInstance Error # -2147467259"},
       true,
       false,
       false,
       false},
      {"window",
       faults([](platform::Faults& f) { f.createWindow = ERROR_NOT_ENOUGH_MEMORY; }),
       {"CreateWindow Error # 8"},
       false,
       true,
       true,
       true},
      {"drawing object",
       faults([](platform::Faults& f) { f.createDirectDraw = DDERR_NODIRECTDRAWHW; }),
       {"CreateDirectDraw Error # -2005532052"},
       true,
       false,
       false,
       false},
      {"interface",
       faults([](platform::Faults& f) { f.queryInterface = E_NOINTERFACE; }),
       {"QueryInterface Error # -2147467262"},
       true,
       false,
       false,
       false},
      {"screen",
       faults([](platform::Faults& f) { f.createPrimarySurface = DDERR_OUTOFMEMORY; }),
       {"CreateSurface(Screen) Error # -2147024882"},
       true,
       true,
       false,
       true},
      {"back buffer",
       faults([](platform::Faults& f) { f.createOffscreenSurface = DDERR_OUTOFMEMORY; }),
       {"CreateSurface(Backbuffer) Error # -2147024882"},
       true,
       true,
       true,
       false},
      {"both surfaces",
       faults([](platform::Faults& f) {
         // Two different codes, so a box that reported the other surface's failure would not
         // match.
         f.createPrimarySurface = E_FAIL;
         f.createOffscreenSurface = DDERR_OUTOFMEMORY;
       }),
       {"CreateSurface(Screen) Error # -2147467259", "CreateSurface(Backbuffer) Error # -2147024882"},
       true,
       true,
       false,
       false},
      {"factory and window",
       faults([](platform::Faults& f) {
         f.coCreateInstance = REGDB_E_CLASSNOTREG;
         f.createWindow = ERROR_CANNOT_FIND_WND_CLASS;
       }),
       {"CoCreateInstance Error # -2147221164", "CreateWindow Error # 1407"},
       false,
       false,
       false,
       false},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The framework has already run SetUp() once for this test. Tearing down first gives each row
    // a fresh window and backend, and leaves the last SetUp() to be matched by the framework's own
    // TearDown().
    TearDown();
    SetUp();
    // Assigns the whole structure, so no fault from the previous row survives. It must come before
    // Initialize(), where the faults take effect.
    platform::InjectedFaults() = c.faults;

    g_window->Initialize();

    EXPECT_EQ(Texts(MessageBoxes()), c.boxes);
    for (const auto& box : MessageBoxes()) EXPECT_EQ(box.caption, kCaption);
    EXPECT_EQ(g_window->hwnd != nullptr, c.hasWindow);
    EXPECT_EQ(g_window->directDraw != nullptr, c.hasDirectDraw);
    EXPECT_EQ(g_window->screen != nullptr, c.hasScreen);
    EXPECT_EQ(g_window->backbuffer != nullptr, c.hasBackbuffer);
    // The set-up always finishes.
    EXPECT_EQ(g_window->clearFx.dwSize, 100u);
    EXPECT_TRUE(g_window->visible);
  }
}

TEST_F(DXWindowTest, FactoryFailureIsShownBeforeTheWindowExists) {
  platform::InjectedFaults().coCreateInstance = E_OUTOFMEMORY;
  g_window->Initialize();

  ASSERT_EQ(Texts(MessageBoxes()), std::vector<std::string>{"CoCreateInstance Error # -2147024882"});
  const auto& received = display_test::ReceivedMessages();
  // front() on an empty vector is undefined, so the test stops here if nothing was received.
  ASSERT_FALSE(received.empty());
  // The first message arrives no earlier than window creation. A count of 1 puts the factory's box
  // ahead of it; creating the window first would give 0.
  EXPECT_EQ(received.front().boxesShownBefore, 1u);
  EXPECT_NE(g_window->hwnd, nullptr);
}

}  // namespace
