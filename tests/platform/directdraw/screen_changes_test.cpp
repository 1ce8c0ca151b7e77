// The primary surface tells the backend where each frame differs from the frame that it showed
// before, when it knows: after a plain copy onto memory that still held the frame shown. Whatever
// else wrote into the screen's memory, the frame's changes are not known and the backend is told
// nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/backends/headless_backend.h"
#include "platform/directdraw/direct_draw.h"
#include "platform/pixels/pixel_format.h"
#include "platform/seam/backend.h"
#include "platform/seam/forwarding_backend.h"
#include "platform/win32/window_services.h"
#include "platform_test_support.h"

namespace platform_test {
namespace {

// Passes everything on to the headless backend, keeps the frame shown last, and holds each frame
// that says where it differs against it: the earlier frame must be the one shown last, and the
// marked pieces exactly the ones that differ from it.
class ChangeCheckingBackend final : public platform::ForwardingBackend {
 public:
  explicit ChangeCheckingBackend(platform::HeadlessBackend& inner) : ForwardingBackend(inner) {}

  // Shows every frame, and says that it takes the changes since it (as the window does) unless
  // told otherwise.
  void SetTakesChanges(bool takes) { takesChanges_ = takes; }

  bool Present(const platform::Frame& frame) override {
    EXPECT_GT(frame.number, shownNumber_) << "frame numbers go up";
    lastKnown_ = frame.changes != nullptr;
    if (lastKnown_) {
      ++known_;
      Check(frame);
    }
    const std::size_t rowBytes = std::size_t{frame.width} * platform::BytesPerPixel(frame.bitsPerPixel);
    shown_.resize(rowBytes * frame.height);
    for (std::uint32_t row = 0; row < frame.height; ++row)
      std::memcpy(shown_.data() + row * rowBytes, frame.pixels + std::size_t{row} * frame.pitch, rowBytes);
    shownNumber_ = frame.number;
    shownWidth_ = frame.width;
    shownHeight_ = frame.height;
    ForwardingBackend::Present(frame);
    return takesChanges_;
  }

  // Whether the last frame came with its changes, and how many frames did.
  bool LastKnown() const { return lastKnown_; }
  std::uint64_t Known() const { return known_; }

 private:
  void Check(const platform::Frame& frame) {
    const platform::FrameChanges& changes = *frame.changes;
    ASSERT_EQ(changes.since, shownNumber_) << "the changes are from a frame that was not shown last";
    ASSERT_EQ(frame.width, shownWidth_);
    ASSERT_EQ(frame.height, shownHeight_);
    const std::size_t rowBytes = std::size_t{frame.width} * platform::BytesPerPixel(frame.bitsPerPixel);
    const std::size_t pieces = (rowBytes + platform::kChangedPieceBytes - 1) / platform::kChangedPieceBytes;
    ASSERT_GE(std::size_t{changes.wordsPerRow} * 64, pieces);
    for (std::uint32_t row = 0; row < frame.height; ++row) {
      const std::uint64_t* marks = changes.words + std::size_t{row} * changes.wordsPerRow;
      for (std::size_t piece = 0; piece < std::size_t{changes.wordsPerRow} * 64; ++piece) {
        const bool marked = ((marks[piece / 64] >> (piece % 64)) & 1) != 0;
        bool differs = false;
        if (piece < pieces) {
          const std::size_t first = piece * platform::kChangedPieceBytes;
          const std::size_t bytes = std::min<std::size_t>(platform::kChangedPieceBytes, rowBytes - first);
          differs = std::memcmp(frame.pixels + std::size_t{row} * frame.pitch + first,
                                shown_.data() + row * rowBytes + first, bytes) != 0;
        }
        ASSERT_EQ(marked, differs) << "row " << row << ", piece " << piece;
      }
    }
  }

  std::vector<std::uint8_t> shown_;
  std::uint64_t shownNumber_ = 0;
  std::uint32_t shownWidth_ = 0;
  std::uint32_t shownHeight_ = 0;
  bool lastKnown_ = false;
  std::uint64_t known_ = 0;
  bool takesChanges_ = true;
};

// Its members are public: the cases' steps are written as functions of the test.
class ScreenChangesTest : public PlatformTest {
 public:
  void TearDown() override {
    PlatformTest::TearDown();
    checker_.reset();
  }

  // A 64 x 48 client area at (100, 50) at the depth, a back buffer of 200 x 150 with a pattern.
  void Open(std::uint32_t bits) {
    UseBackend({.width = 64, .height = 48, .x = 100, .y = 50, .bitsPerPixel = bits});
    checker_ = std::make_unique<ChangeCheckingBackend>(*backend_);
    platform::InstallBackend(checker_.get());
    platform::ResetWindowServices();
    window_ = OpenWindow();
    StartDrawing(window_);
    primary_ = MakePrimary();
    back_ = MakeOffscreen(200, 150);
    ASSERT_NE(primary_, nullptr);
    ASSERT_NE(back_, nullptr);
    BYTE* pixels = back_->Pixels();
    for (std::size_t at = 0; at < std::size_t{back_->Pitch()} * back_->Height(); ++at)
      pixels[at] = static_cast<BYTE>(at * 7 + at / 200);
  }
  // Where the client area lies on the screen now.
  struct ClientAreaPlace {
    LONG x;
    LONG y;
  };
  ClientAreaPlace Place() const {
    const RECT client = platform::ClientAreaOnScreen(window_);
    return ClientAreaPlace{client.left, client.top};
  }
  // The demo's present: the client-sized part of the back buffer to the client area.
  void CopyClient(ClientAreaPlace place) {
    const RECT client = platform::ClientAreaOnScreen(window_);
    RECT part{0, 0, client.right - client.left, client.bottom - client.top};
    ASSERT_EQ(primary_->BltFast(static_cast<DWORD>(place.x), static_cast<DWORD>(place.y), back_, &part,
                                DDBLTFAST_WAIT),
              DD_OK);
  }
  void Present() { CopyClient(Place()); }
  // The screen's memory, read without writing.
  std::vector<BYTE> Memory() const {
    const BYTE* pixels = static_cast<const IDirectDrawSurface*>(primary_)->Pixels();
    return std::vector<BYTE>(pixels, pixels + std::size_t{primary_->Pitch()} * primary_->Height());
  }
  // The screen's memory holds what it held before with the part of the back buffer copied onto
  // (toX, toY) of the screen, cut by the client area, leaving out the key 0 when keyed.
  void ExpectCopied(const std::vector<BYTE>& before, const RECT& part, LONG toX, LONG toY, bool keyed) const {
    ExpectCopied(before, static_cast<const IDirectDrawSurface*>(back_)->Pixels(), back_->Pitch(), part, toX,
                 toY, keyed);
  }
  // The same with the part of other memory (rows `pitch` bytes apart) as the source.
  void ExpectCopied(const std::vector<BYTE>& before, const BYTE* source, std::size_t pitch, const RECT& part,
                    LONG toX, LONG toY, bool keyed) const {
    const std::uint32_t bytes = platform::BytesPerPixel(primary_->BitsPerPixel());
    const ClientAreaPlace place = Place();
    std::vector<BYTE> expected = before;
    for (LONG y = part.top; y < part.bottom; ++y)
      for (LONG x = part.left; x < part.right; ++x) {
        const LONG screenX = toX - place.x + (x - part.left);
        const LONG screenY = toY - place.y + (y - part.top);
        if (screenX < 0 || screenY < 0 || screenX >= static_cast<LONG>(primary_->Width()) ||
            screenY >= static_cast<LONG>(primary_->Height()))
          continue;
        const BYTE* from = source + static_cast<std::size_t>(y) * pitch + static_cast<std::size_t>(x) * bytes;
        if (keyed && std::all_of(from, from + bytes, [](BYTE byte) { return byte == 0; })) continue;
        std::memcpy(expected.data() + static_cast<std::size_t>(screenY) * primary_->Pitch() +
                        static_cast<std::size_t>(screenX) * bytes,
                    from, bytes);
      }
    const std::vector<BYTE> memory = Memory();
    for (std::size_t at = 0; at < expected.size(); ++at)
      if (memory[at] != expected[at]) {
        ADD_FAILURE() << "the screen's byte " << at % primary_->Pitch() << " of row "
                      << at / primary_->Pitch() << " is " << int{memory[at]} << " instead of "
                      << int{expected[at]};
        return;
      }
  }
  void ChangeBack(std::uint32_t x, std::uint32_t y) {
    back_->Pixels()[std::size_t{y} * back_->Pitch() + x * platform::BytesPerPixel(back_->BitsPerPixel())] ^=
        0x5A;
  }
  void Resize(std::uint32_t width, std::uint32_t height) {
    platform::Event resized;
    resized.kind = platform::EventKind::Resized;
    resized.width = width;
    resized.height = height;
    backend_->PushEvent(resized);
    FollowWindow();
  }
  // Takes the window's messages, and has the screen follow its client area at once (as any call
  // on it would), so that its memory can be read at the new size and place.
  void FollowWindow() {
    MSG message{};
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
    DDSURFACEDESC description{};
    description.dwSize = kSurfaceDescVersion;
    ASSERT_EQ(primary_->GetSurfaceDesc(&description), DD_OK);
  }

  std::unique_ptr<ChangeCheckingBackend> checker_;
  HWND window_ = nullptr;
  IDirectDrawSurface* primary_ = nullptr;
  IDirectDrawSurface* back_ = nullptr;
};

// Between two of the demo's copies onto the screen, one other thing happens: the second copy's
// frame comes with its changes only when the screen's memory still held the frame shown last.
TEST_F(ScreenChangesTest, ACopyKnowsItsChangesOnlyOntoTheFrameShown) {
  struct Case {
    const char* name;
    void (*between)(ScreenChangesTest& test);
    bool known;
  };
  const Case cases[] = {
      {"nothing", [](ScreenChangesTest&) {}, true},
      {"a change in the back buffer", [](ScreenChangesTest& test) { test.ChangeBack(40, 30); }, true},
      {"a lock of the screen, shown by its unlock",
       [](ScreenChangesTest& test) {
         DDSURFACEDESC description{};
         description.dwSize = kSurfaceDescVersion;
         ASSERT_EQ(test.primary_->Lock(nullptr, &description, DDLOCK_WAIT, nullptr), DD_OK);
         static_cast<BYTE*>(description.lpSurface)[5] ^= 0xFF;
         ASSERT_EQ(test.primary_->Unlock(nullptr), DD_OK);
       },
       true},
      {"a fill of the screen, shown at once",
       [](ScreenChangesTest& test) {
         DDBLTFX effects{};
         effects.dwSize = kBltFxVersion;
         effects.dwFillColor = 3;
         RECT part{110, 60, 130, 70};
         ASSERT_EQ(test.primary_->Blt(&part, nullptr, nullptr, DDBLT_COLORFILL, &effects), DD_OK);
       },
       true},
      {"a device context, shown when it is given back",
       [](ScreenChangesTest& test) {
         HDC dc = nullptr;
         ASSERT_EQ(test.primary_->GetDC(&dc), DD_OK);
         test.primary_->Pixels()[70] ^= 0xFF;
         ASSERT_EQ(test.primary_->ReleaseDC(dc), DD_OK);
       },
       true},
      {"a keyed copy, shown at once",
       [](ScreenChangesTest& test) {
         RECT part{0, 0, 30, 20};
         ASSERT_EQ(test.primary_->BltFast(120, 60, test.back_, &part, DDBLTFAST_SRCCOLORKEY), DD_OK);
       },
       true},
      {"a write into the screen's memory, not shown",
       [](ScreenChangesTest& test) { test.primary_->Pixels()[3 * test.primary_->Pitch() + 9] ^= 0xFF; },
       false},
      {"a new client size", [](ScreenChangesTest& test) { test.Resize(60, 40); }, false},
  };
  for (const std::uint32_t bits : kEveryDepth) {
    for (const Case& test : cases) {
      SCOPED_TRACE(std::string(test.name) + " at " + std::to_string(bits) + " bits");
      ASSERT_NO_FATAL_FAILURE(Open(bits));
      ASSERT_NO_FATAL_FAILURE(Present());
      EXPECT_FALSE(checker_->LastKnown()) << "the first frame of a screen has nothing before it";
      ASSERT_NO_FATAL_FAILURE(Present());
      EXPECT_TRUE(checker_->LastKnown());
      ASSERT_NO_FATAL_FAILURE(test.between(*this));
      ASSERT_NO_FATAL_FAILURE(Present());
      EXPECT_EQ(checker_->LastKnown(), test.known);
      // Whatever came between, the copy after that one knows its changes again.
      ChangeBack(1, 1);
      ASSERT_NO_FATAL_FAILURE(Present());
      EXPECT_TRUE(checker_->LastKnown());
      EXPECT_EQ(std::memcmp(backend_->Screen().data(), back_->Pixels(), primary_->Width()), 0);
    }
  }
}

// A copy notes its changes only after the window, showing the frame before, said that it takes
// them: onto a window that compares frames itself, or did not show the last one, the copy is a
// plain one. The screen shows what was copied either way.
TEST_F(ScreenChangesTest, ACopyNotesItsChangesOnlyWhenTheWindowTakesThem) {
  const bool answers[] = {true, false, false, true, true, false, true, true};
  for (const std::uint32_t bits : kEveryDepth) {
    SCOPED_TRACE(std::to_string(bits) + " bits");
    ASSERT_NO_FATAL_FAILURE(Open(bits));
    bool taken = false;  // the window's answer to the frame before
    for (std::size_t frame = 0; frame < std::size(answers); ++frame) {
      SCOPED_TRACE("frame " + std::to_string(frame));
      checker_->SetTakesChanges(answers[frame]);
      ChangeBack(static_cast<std::uint32_t>(frame * 5), 2);
      ASSERT_NO_FATAL_FAILURE(Present());
      EXPECT_EQ(checker_->LastKnown(), taken);
      EXPECT_EQ(std::memcmp(backend_->Screen().data(), back_->Pixels(), primary_->Width()), 0);
      taken = answers[frame];
    }
  }
}

// Random scripts of the screen's writes of every kind, at every depth: whole and partial copies,
// copies cut by the client area's edges, keyed copies, copies within the screen, locks, fills,
// device contexts, writes into its memory, new client sizes and moves. Every frame that says
// where it differs is checked against the frame shown before it (ChangeCheckingBackend), and
// the screen always ends up showing what the copies put there.
TEST_F(ScreenChangesTest, EveryFrameThatSaysWhereItDiffersIsRightThroughRandomScripts) {
  std::mt19937 random(2026);
  for (int script = 0; script < 16; ++script) {
    const std::uint32_t bits = kEveryDepth[script % 4];
    SCOPED_TRACE("script " + std::to_string(script) + " at " + std::to_string(bits) + " bits");
    ASSERT_NO_FATAL_FAILURE(Open(bits));
    auto below = [&](std::uint32_t limit) { return static_cast<LONG>(random() % limit); };
    for (int step = 0; step < 200; ++step) {
      const std::uint32_t what = random() % 16;
      SCOPED_TRACE("step " + std::to_string(step) + ": " + std::to_string(what));
      const ClientAreaPlace place = Place();
      if (what < 6) {
        for (std::uint32_t change = random() % 6; change > 0; --change)
          ChangeBack(random() % 200, random() % 150);
        const std::vector<BYTE> before = Memory();
        ASSERT_NO_FATAL_FAILURE(CopyClient(place));
        ExpectCopied(before,
                     RECT{0, 0, static_cast<LONG>(primary_->Width()), static_cast<LONG>(primary_->Height())},
                     place.x, place.y, false);
      } else if (what < 8) {
        // Any part of the back buffer, anywhere on the screen around the client area, keyed or not.
        const LONG left = below(190);
        const LONG top = below(140);
        RECT part{left, top, left + 1 + below(200 - left), top + 1 + below(150 - top)};
        const LONG toX = place.x - 40 + below(120);
        const LONG toY = place.y - 30 + below(90);
        const bool keyed = what == 7;
        const std::vector<BYTE> before = Memory();
        ASSERT_EQ(primary_->BltFast(static_cast<DWORD>(toX), static_cast<DWORD>(toY), back_, &part,
                                    keyed ? DDBLTFAST_SRCCOLORKEY : DDBLTFAST_WAIT),
                  DD_OK);
        ExpectCopied(before, part, toX, toY, keyed);
      } else if (what == 8) {
        // A part of the back buffer with its key in places.
        for (std::uint32_t hole = 0; hole < 20; ++hole) {
          const std::size_t at =
              (random() % 20) * back_->Pitch() + (random() % 30) * platform::BytesPerPixel(bits);
          std::memset(back_->Pixels() + at, 0, platform::BytesPerPixel(bits));
        }
        RECT part{0, 0, 30, 20};
        const std::vector<BYTE> before = Memory();
        ASSERT_EQ(primary_->BltFast(static_cast<DWORD>(place.x + 3), static_cast<DWORD>(place.y + 2), back_,
                                    &part, DDBLTFAST_SRCCOLORKEY),
                  DD_OK);
        ExpectCopied(before, part, place.x + 3, place.y + 2, true);
      } else if (what == 9) {
        // Within the screen: a part of the client area (at least 16 x 8) onto another.
        RECT part{place.x, place.y, place.x + 10, place.y + 5};
        const LONG toX = place.x + below(8);
        const LONG toY = place.y + below(8);
        const std::vector<BYTE> before = Memory();
        ASSERT_EQ(primary_->BltFast(static_cast<DWORD>(toX), static_cast<DWORD>(toY), primary_, &part,
                                    DDBLTFAST_WAIT),
                  DD_OK);
        ExpectCopied(before, before.data(), primary_->Pitch(), RECT{0, 0, 10, 5}, toX, toY, false);
      } else if (what == 10) {
        DDSURFACEDESC description{};
        description.dwSize = kSurfaceDescVersion;
        ASSERT_EQ(primary_->Lock(nullptr, &description, DDLOCK_WAIT, nullptr), DD_OK);
        static_cast<BYTE*>(description.lpSurface)[random() % (description.lPitch * description.dwHeight)] ^=
            0x81;
        ASSERT_EQ(primary_->Unlock(nullptr), DD_OK);
      } else if (what == 11) {
        DDBLTFX effects{};
        effects.dwSize = kBltFxVersion;
        effects.dwFillColor = random();
        RECT part{place.x + below(40), place.y + below(30), 0, 0};
        part.right = part.left + 1 + below(30);
        part.bottom = part.top + 1 + below(20);
        ASSERT_EQ(primary_->Blt(&part, nullptr, nullptr, DDBLT_COLORFILL, &effects), DD_OK);
      } else if (what == 12) {
        HDC dc = nullptr;
        ASSERT_EQ(primary_->GetDC(&dc), DD_OK);
        primary_->Pixels()[random() % (primary_->Pitch() * primary_->Height())] ^= 0x42;
        ASSERT_EQ(primary_->ReleaseDC(dc), DD_OK);
      } else if (what == 13) {
        // Written and not shown: only the next frame shows it.
        primary_->Pixels()[random() % (primary_->Pitch() * primary_->Height())] ^= 0x24;
      } else if (what == 14) {
        Resize(16 + random() % 60, 8 + random() % 45);
      } else {
        platform::Event moved;
        moved.kind = platform::EventKind::Moved;
        moved.x = 90 + below(20);
        moved.y = 40 + below(20);
        backend_->PushEvent(moved);
        FollowWindow();
      }
      if (HasFatalFailure()) return;
    }
    // The demo's copy of a picture that differs everywhere: the screen shows it all.
    for (std::size_t at = 0; at < std::size_t{back_->Pitch()} * back_->Height(); ++at)
      back_->Pixels()[at] ^= 0x11;
    ASSERT_NO_FATAL_FAILURE(CopyClient(Place()));
    ASSERT_NO_FATAL_FAILURE(CopyClient(Place()));
    EXPECT_TRUE(checker_->LastKnown());
    const std::uint32_t bytes = platform::BytesPerPixel(bits);
    for (std::uint32_t y = 0; y < primary_->Height(); ++y)
      ASSERT_EQ(std::memcmp(backend_->Screen().data() + std::size_t{y} * primary_->Width() * bytes,
                            back_->Pixels() + std::size_t{y} * back_->Pitch(),
                            std::size_t{primary_->Width()} * bytes),
                0)
          << "row " << y;
    EXPECT_GT(checker_->Known(), 0u);
  }
}

}  // namespace
}  // namespace platform_test
