/*
 * Exercises window creation, the message queue and the small window services against a backend
 * that the tests script. Events pushed into backend_ enter when PeekMessageA pumps them: keys and
 * the close button wait in the queue, while geometry and visibility go straight to the window
 * procedure. RecordingProc logs what reaches it, and the tests read that log through
 * ReceivedNumbers and ReceivedMessages, calling ClearReceived between steps so that each check
 * sees only its own messages. A key reaches the log only after DispatchMessageA.
 */
#include "platform/win32/window_services.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/win32/fault_injection.h"
#include "platform/win32/timing.h"
#include "platform_test_support.h"

namespace platform_test {
namespace {

using platform::Event;
using platform::EventKind;

// Alt is a flag of the event itself, so a test can send Alt+X without first pressing VK_MENU.
Event Key(EventKind kind, WPARAM key, bool alt = false, bool repeat = false) {
  Event event;
  event.kind = kind;
  event.virtualKey = static_cast<std::uint32_t>(key);
  event.alt = alt;
  event.repeat = repeat;
  return event;
}

// Callers pass 0 for what an event kind does not use: a move has no size and a resize no position.
// For Restored, a size of 0 by 0 means that none was given.
Event Geometry(EventKind kind, std::int32_t x, std::int32_t y, std::uint32_t width, std::uint32_t height) {
  Event event;
  event.kind = kind;
  event.x = x;
  event.y = y;
  event.width = width;
  event.height = height;
  return event;
}

class WindowServicesTest : public PlatformTest {};

// The client area that the window services keep for the window, in screen coordinates.
void ExpectClientArea(HWND window, const RECT& expected) {
  const RECT client = platform::ClientAreaOnScreen(window);
  EXPECT_EQ(client.left, expected.left);
  EXPECT_EQ(client.top, expected.top);
  EXPECT_EQ(client.right, expected.right);
  EXPECT_EQ(client.bottom, expected.bottom);
}

TEST_F(WindowServicesTest, CreationSendsSizeThenMoveWithTheClientArea) {
  // This size differs from the 800 by 600 that a default window asks for, so the messages below
  // must carry what the backend reported and not what was requested.
  UseBackend({.width = 640, .height = 480, .x = 30, .y = 40});
  HWND window = nullptr;
  {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = RecordingProc;
    windowClass.lpszClassName = kClassName;
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    window = CreateWindowExA(WS_EX_LEFT, kClassName, "Quorvane 3", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
  }
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(ReceivedNumbers(), (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE}));
  const Received& size = ReceivedMessages()[2];
  EXPECT_EQ(size.wParam, SIZE_RESTORED);
  // The low word holds the width and the high word the height; WM_MOVE packs x and y the same way.
  EXPECT_EQ(size.lParam, MAKELPARAM(640, 480));
  EXPECT_EQ(ReceivedMessages()[3].lParam, MAKELPARAM(30, 40));
  // Right and bottom are the position plus the size: 30 + 640 = 670 and 40 + 480 = 520.
  ExpectClientArea(window, {30, 40, 670, 520});
  EXPECT_EQ(backend_->WindowTitle(), "Quorvane 3");
  // The style has no WS_VISIBLE, so the window exists but stays hidden until ShowWindow is called.
  EXPECT_FALSE(backend_->WindowShown());
}

// A backend that reports whatever client size it was asked for, to see what the window asks.
class AskingBackend final : public platform::Backend {
 public:
  bool OpenWindow(const char*, std::uint32_t width, std::uint32_t height,
                  platform::ClientArea* area) override {
    *area = platform::ClientArea{5, 6, width, height};
    return true;
  }
  void ShowWindow(bool) override {}
  bool PollEvent(Event*) override { return false; }
  bool Present(const platform::Frame&) override { return false; }
  void ShowMessageBox(const char*, const char*) override {}
  std::uint32_t DisplayBitsPerPixel() const override { return 8; }
  std::uint64_t ClockFrequency() const override { return 1000; }
  std::uint64_t ClockCount() const override { return 0; }
  void SleepMilliseconds(std::uint32_t) override {}
};

TEST_F(WindowServicesTest, DefaultSizeAsksForAnEightHundredBySixHundredClientArea) {
  AskingBackend asking;
  // The window is requested from whichever backend is installed, so the swap has to come before
  // OpenWindow. The requested size then comes back as the client area.
  platform::InstallBackend(&asking);
  HWND window = OpenWindow();
  ASSERT_NE(window, nullptr);
  const RECT client = platform::ClientAreaOnScreen(window);
  EXPECT_EQ(client.right - client.left, 800);
  EXPECT_EQ(client.bottom - client.top, 600);
  platform::InstallBackend(backend_.get());
}

TEST_F(WindowServicesTest, ShowWindowSendsShowWindowOnlyWhenVisibilityChanges) {
  HWND window = OpenWindow();
  // The result is the earlier visibility, not success: FALSE here means that the window was hidden
  // before the call.
  EXPECT_EQ(ShowWindow(window, SW_SHOW), FALSE);
  EXPECT_TRUE(backend_->WindowShown());
  // This is an ASSERT because the lines after it index the log, which must hold an entry.
  ASSERT_EQ(ReceivedNumbers(), std::vector<UINT>{WM_SHOWWINDOW});
  EXPECT_EQ(ReceivedMessages()[0].wParam, static_cast<WPARAM>(TRUE));
  EXPECT_EQ(ReceivedMessages()[0].lParam, 0);

  ClearReceived();
  // Showing a visible window returns TRUE and sends nothing, as its visibility does not change.
  EXPECT_EQ(ShowWindow(window, SW_SHOW), TRUE);
  EXPECT_TRUE(ReceivedMessages().empty());

  EXPECT_EQ(ShowWindow(window, SW_HIDE), TRUE);
  EXPECT_FALSE(backend_->WindowShown());
  ASSERT_EQ(ReceivedNumbers(), std::vector<UINT>{WM_SHOWWINDOW});
  EXPECT_EQ(ReceivedMessages()[0].wParam, static_cast<WPARAM>(FALSE));
}

// Each row breaks one condition of creation and leaves the others intact, so the error code can
// only come from that one. No row may leave a window open in the backend or let even WM_NCCREATE
// reach the procedure.
TEST_F(WindowServicesTest, FailedCreationReturnsNullWithTheReason) {
  struct Case {
    const char* name;
    const char* className;
    // ERROR_SUCCESS injects no fault.
    DWORD fault;
    bool display;
    DWORD error;
  };
  const Case cases[] = {
      {"unknown class", "NoSuchClass", ERROR_SUCCESS, true, ERROR_CANNOT_FIND_WND_CLASS},
      {"injected fault", kClassName, ERROR_NOT_ENOUGH_MEMORY, true, ERROR_NOT_ENOUGH_MEMORY},
      {"no display", kClassName, ERROR_SUCCESS, false, ERROR_DEVICE_NOT_CONNECTED},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // Every row registers kClassName again, and a name that is still registered would be refused,
    // as SmallServices shows.
    platform::ResetWindowServices();
    UseBackend({.displayAvailable = test.display});
    platform::InjectedFaults().createWindow = test.fault;
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = RecordingProc;
    windowClass.lpszClassName = kClassName;
    RegisterClassA(&windowClass);
    ClearReceived();
    HWND window =
        CreateWindowExA(0, test.className, "Quorvane 3", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(window, nullptr);
    EXPECT_EQ(GetLastError(), test.error);
    EXPECT_TRUE(ReceivedMessages().empty());
    EXPECT_FALSE(backend_->WindowOpen());
  }
}

TEST_F(WindowServicesTest, PeekTakesOneMessagePerCallAndReturnsAtOnceWhenEmpty) {
  HWND window = OpenWindow();
  backend_->PushEvent(Key(EventKind::KeyDown, VK_LEFT));
  backend_->PushEvent(Key(EventKind::KeyDown, VK_UP));
  backend_->PushEvent(Key(EventKind::KeyUp, VK_LEFT));
  const WPARAM expected[] = {VK_LEFT, VK_UP, VK_LEFT};
  const UINT expectedMessages[] = {WM_KEYDOWN, WM_KEYDOWN, WM_KEYUP};
  // The order of the pushes is kept across both keys and both kinds of message, so the release of
  // Left comes after the press of Up.
  for (int index = 0; index < 3; ++index) {
    MSG message{};
    ASSERT_EQ(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE), TRUE);
    EXPECT_EQ(message.hwnd, window);
    EXPECT_EQ(message.message, expectedMessages[index]);
    EXPECT_EQ(message.wParam, expected[index]);
  }
  // Nothing was handed to the procedure by Peek itself, and an empty queue neither waits nor sleeps.
  EXPECT_TRUE(ReceivedMessages().empty());
  // The virtual clock moves when something sleeps, so an unchanged reading together with no sleep
  // calls shows that the empty Peek did not wait.
  const std::uint64_t clock = backend_->ClockCount();
  MSG message{};
  EXPECT_EQ(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE), FALSE);
  EXPECT_EQ(backend_->ClockCount(), clock);
  EXPECT_EQ(backend_->SleepCalls(), 0u);
}

TEST_F(WindowServicesTest, GeometryReachesTheProcedureInsidePeekWhileKeysWait) {
  HWND window = OpenWindow();
  // The key is pushed first, to show that a waiting key does not hold back the geometry behind it.
  backend_->PushEvent(Key(EventKind::KeyDown, VK_RIGHT));
  backend_->PushEvent(Geometry(EventKind::Moved, 12, 34, 0, 0));
  backend_->PushEvent(Geometry(EventKind::Resized, 0, 0, 320, 200));
  MSG message{};
  // This one call pumps all three events: it sends the move and the resize to the procedure and
  // returns the key.
  ASSERT_EQ(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE), TRUE);
  EXPECT_EQ(message.message, static_cast<UINT>(WM_KEYDOWN));
  ASSERT_EQ(ReceivedNumbers(), (std::vector<UINT>{WM_MOVE, WM_SIZE}));
  EXPECT_EQ(ReceivedMessages()[0].lParam, MAKELPARAM(12, 34));
  EXPECT_EQ(ReceivedMessages()[1].wParam, SIZE_RESTORED);
  EXPECT_EQ(ReceivedMessages()[1].lParam, MAKELPARAM(320, 200));
  // The move and the resize each change their own half of the kept area: 12 + 320 = 332 and 34 +
  // 200 = 234.
  ExpectClientArea(window, {12, 34, 332, 234});
  // The key reaches the procedure only when dispatched.
  DispatchMessageA(&message);
  EXPECT_EQ(ReceivedNumbers().back(), static_cast<UINT>(WM_KEYDOWN));
}

TEST_F(WindowServicesTest, MinimiseGivesAZeroSizeAndRestoreBringsTheSizeBack) {
  HWND window = OpenWindow();
  MSG message{};
  backend_->PushEvent(Geometry(EventKind::Minimized, 0, 0, 0, 0));
  PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE);
  ASSERT_EQ(ReceivedNumbers(), std::vector<UINT>{WM_SIZE});
  EXPECT_EQ(ReceivedMessages()[0].wParam, SIZE_MINIMIZED);
  EXPECT_EQ(ReceivedMessages()[0].lParam, 0);
  // The kept area loses its width too, so right falls back onto left.
  EXPECT_EQ(platform::ClientAreaOnScreen(window).right, platform::ClientAreaOnScreen(window).left);

  ClearReceived();
  backend_->PushEvent(Geometry(EventKind::Restored, 0, 0, 0, 0));  // a window system that gives no size
  PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE);
  ASSERT_EQ(ReceivedNumbers(), std::vector<UINT>{WM_SIZE});
  EXPECT_EQ(ReceivedMessages()[0].wParam, SIZE_RESTORED);
  // The event gave no size, so the one from before the minimise is used. It must be remembered
  // apart from the client area, which was empty in between.
  EXPECT_EQ(ReceivedMessages()[0].lParam, MAKELPARAM(640, 480));

  ClearReceived();
  // A size that comes with the event wins over the remembered 640 by 480.
  backend_->PushEvent(Geometry(EventKind::Restored, 0, 0, 300, 100));
  PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE);
  EXPECT_EQ(ReceivedMessages().at(0).lParam, MAKELPARAM(300, 100));
}

TEST_F(WindowServicesTest, ShownAndHiddenEventsArriveAsShowWindow) {
  HWND window = OpenWindow();
  // The window has to be visible first, or the Hidden event would be no change and would send
  // nothing.
  ShowWindow(window, SW_SHOW);
  ClearReceived();
  MSG message{};
  backend_->PushEvent(Geometry(EventKind::Hidden, 0, 0, 0, 0));
  backend_->PushEvent(Geometry(EventKind::Shown, 0, 0, 0, 0));
  backend_->PushEvent(Geometry(EventKind::Shown, 0, 0, 0, 0));  // already visible: no news
  // All three events are pumped in this call, yet it returns FALSE, because visibility goes to the
  // procedure and never into the queue.
  EXPECT_EQ(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE), FALSE);
  ASSERT_EQ(ReceivedNumbers(), (std::vector<UINT>{WM_SHOWWINDOW, WM_SHOWWINDOW}));
  EXPECT_EQ(ReceivedMessages()[0].wParam, static_cast<WPARAM>(FALSE));
  EXPECT_EQ(ReceivedMessages()[1].wParam, static_cast<WPARAM>(TRUE));
  EXPECT_EQ(ReceivedMessages()[1].lParam, 0);
}

// The expected lParam is a sum of flags over a repeat count of 1 in the low word: 0x20000000 for
// Alt held, 0x40000000 for a key that was already down and 0x80000000 for a release. A release
// with Alt therefore gives 0xE0000001. Alt itself and F10 arrive as system keys although their Alt
// flag is clear, so the message kind cannot be derived from that flag alone.
TEST_F(WindowServicesTest, KeyEventsBecomeKeyMessagesWithWin32LParamBits) {
  struct Case {
    const char* name;
    Event event;
    UINT message;
    DWORD lParam;
  };
  const Case cases[] = {
      {"press", Key(EventKind::KeyDown, VK_DOWN), WM_KEYDOWN, 0x00000001},
      {"auto-repeat", Key(EventKind::KeyDown, VK_DOWN, false, true), WM_KEYDOWN, 0x40000001},
      {"release", Key(EventKind::KeyUp, VK_DOWN), WM_KEYUP, 0xC0000001},
      {"press with Alt", Key(EventKind::KeyDown, 'X', true), WM_SYSKEYDOWN, 0x20000001},
      {"release with Alt", Key(EventKind::KeyUp, 'X', true), WM_SYSKEYUP, 0xE0000001},
      {"Alt itself", Key(EventKind::KeyDown, VK_MENU), WM_SYSKEYDOWN, 0x00000001},
      {"F10", Key(EventKind::KeyDown, VK_F10), WM_SYSKEYDOWN, 0x00000001},
      {"Escape", Key(EventKind::KeyDown, VK_ESCAPE), WM_KEYDOWN, 0x00000001},
  };
  // One window serves all the rows, since each row takes out the single message that it put in.
  OpenWindow();
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    backend_->PushEvent(test.event);
    MSG message{};
    ASSERT_EQ(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE), TRUE);
    EXPECT_EQ(message.message, test.message);
    EXPECT_EQ(message.wParam, test.event.virtualKey);
    EXPECT_EQ(message.lParam, static_cast<LPARAM>(test.lParam));
  }
}

// The demo's loop: one message per pass, translated and dispatched.
void RunOnePass() {
  MSG message{};
  // With an empty queue the message stays zeroed, and nothing is dispatched.
  if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE) != FALSE) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

// One dispatch has to carry the whole chain. The default handling turns Alt+F4 into WM_SYSCOMMAND
// and that into WM_CLOSE by sending them, not posting them; a posted message would wait for a
// second pass and be absent from the list.
TEST_F(WindowServicesTest, AltF4AndTheCloseButtonArriveAsCloseWithinOnePass) {
  struct Case {
    const char* name;
    Event event;
    std::vector<UINT> expected;
  };
  const Case cases[] = {
      {"Alt+F4", Key(EventKind::KeyDown, VK_F4, true), {WM_SYSKEYDOWN, WM_SYSCOMMAND, WM_CLOSE}},
      {"close button", Event{.kind = EventKind::Close}, {WM_SYSCOMMAND, WM_CLOSE}},
      {"F4 without Alt", Key(EventKind::KeyDown, VK_F4), {WM_KEYDOWN}},
  };
  HWND window = OpenWindow();
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    ClearReceived();
    backend_->PushEvent(test.event);
    RunOnePass();
    EXPECT_EQ(ReceivedNumbers(), test.expected);
  }
  // The log was cleared at the start of the last row, so it holds only that row's WM_KEYDOWN: F4
  // alone begins no close.
  EXPECT_EQ(ReceivedMessages().size(), 1u);
  // The procedure kept WM_CLOSE, so the window lives on.
  EXPECT_EQ(ShowWindow(window, SW_SHOW), FALSE);
  EXPECT_TRUE(backend_->WindowShown());
}

TEST_F(WindowServicesTest, CloseReachingTheDefaultProcedureDestroysTheWindow) {
  HWND window = OpenWindow();
  ShowWindow(window, SW_SHOW);
  ClearReceived();
  // The default procedure is called directly because RecordingProc keeps WM_CLOSE to itself and
  // would leave the window standing.
  EXPECT_EQ(DefWindowProcA(window, WM_CLOSE, 0, 0), 0);
  EXPECT_EQ(ReceivedNumbers(), std::vector<UINT>{WM_DESTROY});
  EXPECT_FALSE(backend_->WindowShown());
  const RECT client = platform::ClientAreaOnScreen(window);
  EXPECT_EQ(client.right - client.left, 0);
  // FALSE could also mean that the window was hidden, so the error code is what tells the dead
  // handle apart.
  EXPECT_EQ(ShowWindow(window, SW_SHOW), FALSE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  EXPECT_EQ(PostMessageA(window, WM_KEYDOWN, VK_UP, 0), FALSE);
  // Events for the gone window are dropped.
  ClearReceived();
  backend_->PushEvent(Geometry(EventKind::Resized, 0, 0, 10, 10));
  MSG message{};
  EXPECT_EQ(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE), FALSE);
  EXPECT_TRUE(ReceivedMessages().empty());
}

TEST_F(WindowServicesTest, PeekHonoursWindowAndRangeFiltersAndNoRemove) {
  HWND window = OpenWindow();
  ASSERT_EQ(PostMessageA(window, WM_KEYDOWN, VK_UP, 0), TRUE);
  // Posted to no window, so this message carries a null handle, which the window filter below
  // relies on.
  ASSERT_EQ(PostMessageA(nullptr, WM_QUIT, 0, 0), TRUE);
  MSG message{};
  // The range filter reaches past the key in front, and PM_NOREMOVE leaves WM_QUIT in place to be
  // taken later.
  ASSERT_EQ(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE), TRUE);
  EXPECT_EQ(message.message, WM_QUIT);
  ASSERT_EQ(PeekMessageA(&message, window, 0, 0, PM_REMOVE), TRUE);
  EXPECT_EQ(message.message, static_cast<UINT>(WM_KEYDOWN));
  // WM_QUIT is still queued, but it belongs to no window and so does not match this one.
  EXPECT_EQ(PeekMessageA(&message, window, 0, 0, PM_REMOVE), FALSE);
  ASSERT_EQ(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE), TRUE);
  EXPECT_EQ(message.message, WM_QUIT);
  EXPECT_EQ(message.hwnd, nullptr);
  EXPECT_EQ(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE), FALSE);
}

TEST_F(WindowServicesTest, AFullQueueRefusesPostsAndKeepsWhatItHolds) {
  HWND window = OpenWindow();
  int posted = 0;
  // The bound of 100000 ends the loop if no post is ever refused. Each wParam is the post's own
  // index, so the order can be checked afterwards.
  while (posted < 100000 && PostMessageA(window, WM_KEYDOWN, static_cast<WPARAM>(posted), 0) != FALSE)
    ++posted;
  ASSERT_LT(posted, 100000);
  EXPECT_GT(posted, 0);
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_QUOTA);
  for (int index = 0; index < posted; ++index) {
    MSG message{};
    ASSERT_EQ(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE), TRUE);
    // The accepted posts come back complete and in order, so the refused one neither replaced nor
    // displaced any of them.
    ASSERT_EQ(message.wParam, static_cast<WPARAM>(index));
  }
  MSG message{};
  EXPECT_EQ(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE), FALSE);
}

// Input and posts written as words, and what the program takes, written the same way: "+L" a
// press of Left (R, U, D and E for Right, Up, Down and Escape), "*L" its auto-repeat ("*Lx3" one
// message counting three), "-L" its release, "close" the close button, "post" a posted WM_NULL.
// Times(n, words) writes the words n times over.
std::string Times(int count, const std::string& words) {
  std::string repeated;
  for (int index = 0; index < count; ++index) {
    // Spaces go only between the copies, so Times(2, "+L -L") gives "+L -L +L -L" and the result
    // can be compared as text.
    if (index > 0) repeated += ' ';
    repeated += words;
  }
  return repeated;
}

// Any letter without a case of its own means Escape, so 'E' has no case and a mistyped letter
// becomes Escape too.
WPARAM KeyOfLetter(char letter) {
  switch (letter) {
    case 'L':
      return VK_LEFT;
    case 'R':
      return VK_RIGHT;
    case 'U':
      return VK_UP;
    case 'D':
      return VK_DOWN;
    default:
      return VK_ESCAPE;
  }
}

// Finds the letter by running KeyOfLetter over the known ones, so a key added there must join this
// list as well, or it reads as '?'.
char LetterOfKey(WPARAM key) {
  for (const char letter : {'L', 'R', 'U', 'D', 'E'})
    if (KeyOfLetter(letter) == key) return letter;
  return '?';
}

// Writes a taken message in the words of the input. Any other message, such as a system key,
// becomes "?", which makes the comparison fail visibly.
std::string WordOf(const MSG& message) {
  if (message.message == WM_SYSCOMMAND && message.wParam == SC_CLOSE) return "close";
  if (message.message == WM_NULL) return "post";
  const auto bits = static_cast<DWORD>(message.lParam);
  std::string word;
  if (message.message == WM_KEYUP)
    word = "-";
  else if (message.message != WM_KEYDOWN)
    return "?";
  else
    word = (bits & 0x40000000u) == 0 ? "+" : "*";
  word += LetterOfKey(message.wParam);
  const DWORD count = bits & 0xFFFFu;
  // Only an auto-repeat shows its count, and only above one: lParam 0x40000003 for Left gives
  // "*Lx3".
  if (word[0] == '*' && count > 1) word.append("x").append(std::to_string(count));
  return word;
}

// The expected counts follow from 512 places. With two keys held, 2 presses, 508 repeats and 2
// reserved places fill the queue, and the releases then use the reserve. Escape needs a place for
// itself and one for its release, so two more repeats go: 506 remain, which is 253 pairs.
TEST_F(WindowServicesTest, InputFasterThanTheLoopGivesUpAutoRepeatsNeverAStateChange) {
  // For taps, 255 pairs, Escape and its reserved place make 510 + 1 + 1 = 512. In the close case,
  // 256 pairs already fill all 512 places, so the close comes on top of them, and asking twice
  // yields one.
  struct Case {
    const char* name;
    // In the row of posts, 510 of them, the press of Left and its reserved place fill the queue.
    // The press of Right would need two places and is refused, and so are its repeat and its
    // release, since the program never saw that key go down.
    std::string input;
    std::string taken;  // every message, in the order the program takes them
  };
  // The queue holds 512 messages and keeps a place free for the release of each key that is down.
  const Case cases[] = {
      {"a repeat right behind a repeat of the same key is merged into it", "+L *L *L *L -L", "+L *Lx3 -L"},
      {"repeats of different keys stay apart", "+L +R *L *R *L", "+L +R *L *R *L"},
      {"a posted message between repeats keeps them apart", "+L *L post *L -L", "+L *L post *L -L"},
      {"a merged repeat counts up to 65535, then a new message begins", "+L " + Times(70000, "*L") + " -L",
       "+L *Lx65535 *Lx4465 -L"},
      {"Escape after a flood of one held key's repeats", "+L " + Times(100000, "*L") + " -L +E",
       "+L *Lx65535 *Lx34465 -L +E"},
      // Alternating repeats cannot merge: the oldest give way, the presses and releases stay.
      {"Escape after the repeats of two held keys", "+L +R " + Times(1000, "*L *R") + " -L -R +E",
       "+L +R " + Times(253, "*L *R") + " -L -R +E"},
      // No repeat to give up: the oldest taps go whole, and the newest input is kept.
      {"Escape after 2,000 taps", Times(2000, "+L -L") + " +E", Times(255, "+L -L") + " +E"},
      {"the release of a key held through 2,000 taps", "+U " + Times(2000, "+L -L") + " -U",
       "+U " + Times(255, "+L -L") + " -U"},
      {"the close button goes ahead of 2,000 taps, once", Times(2000, "+L -L") + " close close",
       "close " + Times(256, "+L -L")},
      // Posted messages never give way: with nothing to give up, only what changes nothing for the
      // program is refused, and the release of a held key still finds its place.
      {"a queue full of posted messages", Times(510, "post") + " +L +R *R -R -L",
       Times(510, "post") + " +L -L"},
  };
  // The whole input goes in before anything is taken out, which stands for a program that has
  // stopped reading. Merging splits where the 16-bit count is full: 70000 repeats become 65535 and
  // 4465.
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // Messages and held keys left over from the row before would take up places and change the
    // counts.
    platform::ResetWindowServices();
    UseBackend({});
    HWND window = OpenWindow();
    MSG message{};
    std::size_t start = 0;
    while (start < test.input.size()) {
      std::size_t end = test.input.find(' ', start);
      if (end == std::string::npos) end = test.input.size();
      const std::string word = test.input.substr(start, end - start);
      // Steps over the space; after the last word this passes the end of the input and stops the
      // loop.
      start = end + 1;
      if (word == "post") {
        // A post enters the queue directly and needs no pump. Earlier events have each been pumped
        // already, so the order of the words is kept.
        ASSERT_EQ(PostMessageA(window, WM_NULL, 0, 0), TRUE);
        continue;
      }
      if (word == "close") {
        backend_->PushEvent(Event{.kind = EventKind::Close});
      } else {
        // Both '+' and '*' are key-down events; the repeat flag alone separates them.
        const EventKind kind = word[0] == '-' ? EventKind::KeyUp : EventKind::KeyDown;
        backend_->PushEvent(Key(kind, KeyOfLetter(word[1]), false, word[0] == '*'));
      }
      // Each event reaches the queue with the next pump, as the window system's events do.
      PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
    }
    std::string taken;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE) != FALSE) {
      if (!taken.empty()) taken += ' ';
      taken += WordOf(message);
    }
    EXPECT_EQ(taken, test.taken);
  }
}

TEST_F(WindowServicesTest, MessagesAreStampedWithTheTickCount) {
  HWND window = OpenWindow();
  // This moves the virtual clock from 0 to 1234 ms, the exact stamp expected below.
  Sleep(1234);
  PostMessageA(window, WM_KEYDOWN, VK_UP, 0);
  MSG message{};
  ASSERT_EQ(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE), TRUE);
  EXPECT_EQ(message.time, 1234u);
}

TEST_F(WindowServicesTest, MessageBoxShowsThroughTheBackendAndReturnsOk) {
  ::testing::internal::CaptureStderr();
  // The call takes the text before the caption, while the line on stderr puts the caption first.
  // The box is both printed and handed to the backend.
  EXPECT_EQ(MessageBoxA(nullptr, "CreateWindow Error # 1407", "DXWindow::Initialize()", MB_OK), IDOK);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "DXWindow::Initialize(): CreateWindow Error # 1407\n");
  ASSERT_EQ(backend_->MessageBoxes().size(), 1u);
  EXPECT_EQ(backend_->MessageBoxes()[0].caption, "DXWindow::Initialize()");
  EXPECT_EQ(backend_->MessageBoxes()[0].text, "CreateWindow Error # 1407");
}

TEST_F(WindowServicesTest, SmallServices) {
  RECT rect{};
  EXPECT_EQ(SetRect(&rect, 1, 2, 3, 4), TRUE);
  EXPECT_EQ(rect.left, 1);
  EXPECT_EQ(rect.top, 2);
  EXPECT_EQ(rect.right, 3);
  EXPECT_EQ(rect.bottom, 4);
  SetLastError(42);
  EXPECT_EQ(GetLastError(), 42u);
  EXPECT_NE(GetModuleHandleA(nullptr), nullptr);
  EXPECT_NE(LoadIconA(nullptr, IDI_APPLICATION), nullptr);
  EXPECT_NE(LoadCursorA(nullptr, IDC_ARROW), nullptr);
  EXPECT_NE(GetStockObject(BLACK_BRUSH), nullptr);
  // A null message is answered with FALSE.
  EXPECT_EQ(TranslateMessage(nullptr), FALSE);

  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = RecordingProc;
  windowClass.lpszClassName = "Twice";
  EXPECT_NE(RegisterClassA(&windowClass), 0);
  // The first registration stays in force; the second returns 0 and gives its reason through
  // GetLastError.
  EXPECT_EQ(RegisterClassA(&windowClass), 0);
  EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
}

}  // namespace
}  // namespace platform_test
