/*
 * Drives surfaces through creation, locks, fills, copies and presents, and compares result codes
 * and pixels with values worked out by hand. The helpers read and write surface memory directly,
 * so expected pixels do not depend on the blits being tested. One group of tests runs at every
 * depth, the rules that do not depend on depth run at 8 bits, and the primary surface tests read
 * the picture back from the backend's screen. In those, a pushed event is followed by PeekMessageA
 * before its effect is checked, and a copy to the primary surface presents by itself.
 */
#include "platform/directdraw/direct_draw.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/pixels/pixel_format.h"
#include "platform/screen/unseen_drawing.h"
#include "platform/win32/fault_injection.h"
#include "platform/win32/window_services.h"
#include "platform_test_support.h"

namespace platform_test {
namespace {

// 32 bits is a case of its own because shifting a 32-bit value by 32 is undefined. For 16 bits the
// result is 0x10000 - 1 = 0xFFFF.
DWORD Mask(std::uint32_t bits) { return bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1; }

// A distinct non-zero pixel value of the depth for each small n.
DWORD Value(std::uint32_t bits, DWORD n) { return (0x01020304u * n) & Mask(bits); }

// Stores the value low byte first in as many bytes as the depth has: at 24 bits 0x020304 becomes
// 04 03 02. It takes no lock and does not check x and y, which must lie inside the surface.
void SetPixel(IDirectDrawSurface* surface, std::uint32_t x, std::uint32_t y, DWORD value) {
  const std::uint32_t bytes = platform::BytesPerPixel(surface->BitsPerPixel());
  BYTE* pixel = surface->Pixels() + std::size_t{y} * surface->Pitch() + std::size_t{x} * bytes;
  for (std::uint32_t index = 0; index < bytes; ++index)
    pixel[index] = static_cast<BYTE>(value >> (8 * index));
}

// The reverse of SetPixel. Bytes that the depth does not have stay 0, so the result compares
// directly with a value cut by Mask. The widening to DWORD comes before the shift, as a plain byte
// would become a signed int and a shift by 24 could reach its sign bit.
DWORD GetPixel(const IDirectDrawSurface* surface, std::uint32_t x, std::uint32_t y) {
  const std::uint32_t bytes = platform::BytesPerPixel(surface->BitsPerPixel());
  const BYTE* pixel = surface->Pixels() + std::size_t{y} * surface->Pitch() + std::size_t{x} * bytes;
  DWORD value = 0;
  for (std::uint32_t index = 0; index < bytes; ++index) value |= DWORD{pixel[index]} << (8 * index);
  return value;
}

// Goes pixel by pixel instead of through Blt, so a test of fills can prepare its background
// independently. Padding at the end of a row is left alone.
void FillWith(IDirectDrawSurface* surface, DWORD value) {
  for (std::uint32_t y = 0; y < surface->Height(); ++y)
    for (std::uint32_t x = 0; x < surface->Width(); ++x) SetPixel(surface, x, y, value);
}

// Copies whole rows by pitch, padding included, so a comparison also notices a stray write behind
// the last pixel of a row.
std::vector<BYTE> Snapshot(const IDirectDrawSurface* surface) {
  return std::vector<BYTE>(surface->Pixels(),
                           surface->Pixels() + std::size_t{surface->Pitch()} * surface->Height());
}

// Lock refuses a description whose dwSize is not the expected version, so this field must be set
// even though the rest is output.
DDSURFACEDESC LockDescription() {
  DDSURFACEDESC description{};
  description.dwSize = kSurfaceDescVersion;
  return description;
}

// Blt checks dwSize here as well: with 0 the fill is refused with DDERR_INVALIDPARAMS.
DDBLTFX FillEffects(DWORD colour) {
  DDBLTFX effects{};
  effects.dwSize = kBltFxVersion;
  effects.dwFillColor = colour;
  return effects;
}

// ---------------------------------------------------------------------------------------------
// Offscreen surfaces at every depth.

using DepthTest = DepthDrawingTest;

TEST_P(DepthTest, LockDescribesTheWholeSurface) {
  struct Expected {
    LONG pitch;
    DWORD flags;
    DWORD red, green, blue;
  };
  // Rows are padded to a multiple of four bytes: 5 pixels take 5, 10, 15 and 20 bytes at the four
  // depths, which gives pitches of 8, 12, 16 and 20. The colour masks are 0 at 8 bits because a
  // pixel there is a palette index.
  const Expected expected = Bits() == 8    ? Expected{8, DDPF_RGB | DDPF_PALETTEINDEXED8, 0, 0, 0}
                            : Bits() == 16 ? Expected{12, DDPF_RGB, 0xF800, 0x07E0, 0x001F}
                            : Bits() == 24 ? Expected{16, DDPF_RGB, 0xFF0000, 0xFF00, 0xFF}
                                           : Expected{20, DDPF_RGB, 0xFF0000, 0xFF00, 0xFF};
  IDirectDrawSurface* surface = MakeOffscreen(5, 3);
  ASSERT_NE(surface, nullptr);
  DDSURFACEDESC description = LockDescription();
  ASSERT_EQ(surface->Lock(nullptr, &description, DDLOCK_WAIT | DDLOCK_WRITEONLY | DDLOCK_NOSYSLOCK, nullptr),
            DD_OK);
  EXPECT_EQ(description.dwSize, kSurfaceDescVersion);
  const DWORD flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_LPSURFACE | DDSD_PIXELFORMAT;
  // Only the listed flags are required; others may be set beside them.
  EXPECT_EQ(description.dwFlags & flags, flags);
  EXPECT_EQ(description.dwWidth, 5u);
  EXPECT_EQ(description.dwHeight, 3u);
  EXPECT_EQ(description.lPitch, expected.pitch);
  EXPECT_EQ(description.lpSurface, surface->Pixels());
  EXPECT_EQ(description.ddpfPixelFormat.dwSize, 32u);
  EXPECT_EQ(description.ddpfPixelFormat.dwFlags, expected.flags);
  EXPECT_EQ(description.ddpfPixelFormat.dwRGBBitCount, Bits());
  EXPECT_EQ(description.ddpfPixelFormat.dwRBitMask, expected.red);
  EXPECT_EQ(description.ddpfPixelFormat.dwGBitMask, expected.green);
  EXPECT_EQ(description.ddpfPixelFormat.dwBBitMask, expected.blue);
  EXPECT_EQ(description.ddsCaps.dwCaps, DDSCAPS_OFFSCREENPLAIN);

  // A second lock is refused and hands out no memory.
  DDSURFACEDESC second = LockDescription();
  // Filled in beforehand, to see that the refused lock clears the pointer and the size.
  second.lpSurface = surface->Pixels();
  second.dwWidth = 5;
  second.dwHeight = 3;
  EXPECT_EQ(surface->Lock(nullptr, &second, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
  EXPECT_EQ(second.lpSurface, nullptr);
  EXPECT_EQ(second.dwWidth, 0u);
  EXPECT_EQ(second.dwHeight, 0u);

  EXPECT_EQ(surface->Unlock(nullptr), DD_OK);
  // One Unlock was enough, so the refused second lock left no lock behind.
  EXPECT_EQ(surface->Unlock(nullptr), DDERR_NOTLOCKED);
  DDSURFACEDESC wrongVersion{};
  // Tried after the surface is unlocked, so that the size of the description is the only ground
  // for refusing.
  wrongVersion.dwSize = 100;
  EXPECT_EQ(surface->Lock(nullptr, &wrongVersion, DDLOCK_WAIT, nullptr), DDERR_INVALIDPARAMS);
  EXPECT_EQ(wrongVersion.lpSurface, nullptr);
}

TEST_P(DepthTest, ColourFillWritesTheLowBytesOfTheColour) {
  IDirectDrawSurface* surface = MakeOffscreen(4, 3);
  FillWith(surface, Value(Bits(), 1));
  // Right and bottom are exclusive: this covers x = 1 and 2 in row 1 only, which is what the
  // inside test below spells out. The colour keeps its low bytes, so at 8 bits 0xA1B2C3D4 writes
  // 0xD4 and at 16 bits 0xC3D4.
  RECT area{1, 1, 3, 2};
  DDBLTFX effects = FillEffects(0xA1B2C3D4);
  ASSERT_EQ(surface->Blt(&area, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &effects), DD_OK);
  for (std::uint32_t y = 0; y < 3; ++y)
    for (std::uint32_t x = 0; x < 4; ++x) {
      const bool inside = x >= 1 && x < 3 && y == 1;
      EXPECT_EQ(GetPixel(surface, x, y), inside ? 0xA1B2C3D4 & Mask(Bits()) : Value(Bits(), 1))
          << x << "," << y;
    }
  effects = FillEffects(0);
  // A null destination rectangle stands for the whole surface.
  ASSERT_EQ(surface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &effects), DD_OK);
  for (std::uint32_t y = 0; y < 3; ++y)
    for (std::uint32_t x = 0; x < 4; ++x) EXPECT_EQ(GetPixel(surface, x, y), 0u);
}

TEST_P(DepthTest, OpaqueAndKeyedCopies) {
  IDirectDrawSurface* source = MakeOffscreen(4, 2);
  // The background differs from the copied values and from 0, so a pixel left out can be told from
  // a pixel written.
  const DWORD v1 = Value(Bits(), 1), v2 = Value(Bits(), 2), v3 = Value(Bits(), 3), back = Value(Bits(), 4);
  // The zeros are the pixels that the keyed copy leaves out. No key is set in this test: the
  // surface that MakeOffscreen returns already has 0 as its source key.
  const DWORD pattern[2][4] = {{0, v1, 0, v2}, {v3, 0, v1, 0}};
  for (std::uint32_t y = 0; y < 2; ++y)
    for (std::uint32_t x = 0; x < 4; ++x) SetPixel(source, x, y, pattern[y][x]);

  for (const bool keyed : {false, true}) {
    SCOPED_TRACE(keyed ? "keyed" : "opaque");
    // A new target for each pass, so nothing from the opaque copy can pass for a result of the
    // keyed one.
    IDirectDrawSurface* target = MakeOffscreen(6, 4);
    FillWith(target, back);
    ASSERT_EQ(target->BltFast(1, 2, source, nullptr, keyed ? DDBLTFAST_SRCCOLORKEY : DDBLTFAST_NOCOLORKEY),
              DD_OK);
    for (std::uint32_t y = 0; y < 4; ++y)
      for (std::uint32_t x = 0; x < 6; ++x) {
        DWORD expected = back;
        // The 4 x 2 source placed at (1, 2) covers x = 1 to 4 and y = 2 to 3 of the 6 x 4 target.
        if (x >= 1 && x < 5 && y >= 2) {
          const DWORD copied = pattern[y - 2][x - 1];
          expected = keyed && copied == 0 ? back : copied;
        }
        EXPECT_EQ(GetPixel(target, x, y), expected) << x << "," << y;
      }
  }
  // A part of the source, by its rectangle.
  IDirectDrawSurface* target = MakeOffscreen(2, 1);
  // Picks x = 1 and 2 of the second source row, the values 0 and v1. Without the key flag the 0 is
  // copied like any other value.
  RECT part{1, 1, 3, 2};
  ASSERT_EQ(target->BltFast(0, 0, source, &part, DDBLTFAST_WAIT), DD_OK);
  EXPECT_EQ(GetPixel(target, 0, 0), 0u);
  EXPECT_EQ(GetPixel(target, 1, 0), v1);
}

INSTANTIATE_TEST_SUITE_P(EveryDepth, DepthTest, ::testing::ValuesIn(kEveryDepth), DepthName);

// ---------------------------------------------------------------------------------------------
// Rules that do not depend on the depth, at 8 bits.

using SurfaceRulesTest = DrawingTest;

TEST_F(SurfaceRulesTest, KeyRangeLeavesOutEveryValueInIt) {
  IDirectDrawSurface* source = MakeOffscreen(4, 1);
  IDirectDrawSurface* target = MakeOffscreen(4, 1);
  for (std::uint32_t x = 0; x < 4; ++x) SetPixel(source, x, 0, x);
  FillWith(target, 9);
  // Both ends belong to the range: of the source values 0, 1, 2, 3 the key leaves out 1 and 2, and
  // the 9 of the target stays in their places.
  DDCOLORKEY key{1, 2};
  ASSERT_EQ(source->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
  ASSERT_EQ(target->BltFast(0, 0, source, nullptr, DDBLTFAST_SRCCOLORKEY), DD_OK);
  EXPECT_EQ(Snapshot(target), (std::vector<BYTE>{0, 9, 9, 3}));

  // A null key takes the key away. A keyed copy is then an error and does not fall back to an
  // opaque one.
  ASSERT_EQ(source->SetColorKey(DDCKEY_SRCBLT, nullptr), DD_OK);
  EXPECT_EQ(target->BltFast(0, 0, source, nullptr, DDBLTFAST_SRCCOLORKEY), DDERR_NOCOLORKEY);
}

TEST_F(SurfaceRulesTest, CopiesThatLeaveASurfaceOrMeetALockAreRefusedWhole) {
  IDirectDrawSurface* source = MakeOffscreen(8, 8);
  IDirectDrawSurface* target = MakeOffscreen(16, 16);
  FillWith(source, 5);
  FillWith(target, 1);
  const std::vector<BYTE> before = Snapshot(target);
  struct Case {
    const char* name;
    DWORD x, y;
    RECT rect;
    HRESULT expected;
  };
  // The source is 8 x 8 and the target 16 x 16, so a copy at x = 9 would end at 17 and one at y =
  // 12 at 20. The far destination reads as -16 when taken as signed; it has to be refused and must
  // not reach memory before the surface.
  const Case cases[] = {
      {"source rect past the right edge", 0, 0, {4, 0, 9, 8}, DDERR_INVALIDRECT},
      {"source rect above the top", 0, 0, {0, -1, 8, 8}, DDERR_INVALIDRECT},
      {"empty source rect", 0, 0, {3, 3, 3, 5}, DDERR_INVALIDRECT},
      {"reversed source rect", 0, 0, {5, 0, 3, 8}, DDERR_INVALIDRECT},
      {"destination past the right edge", 9, 0, {0, 0, 8, 8}, DDERR_INVALIDRECT},
      {"destination past the bottom", 0, 12, {0, 0, 8, 8}, DDERR_INVALIDRECT},
      {"destination far away", 0xFFFFFFF0u, 0, {0, 0, 8, 8}, DDERR_INVALIDRECT},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // A copy, because BltFast takes a pointer to a rectangle that is not const.
    RECT rect = test.rect;
    EXPECT_EQ(target->BltFast(test.x, test.y, source, &rect, DDBLTFAST_SRCCOLORKEY), test.expected);
    // Refused whole means that not even the part of the copy that would fit has been drawn.
    EXPECT_EQ(Snapshot(target), before);
  }
  EXPECT_EQ(target->BltFast(0, 0, nullptr, nullptr, 0), DDERR_INVALIDPARAMS);

  DDSURFACEDESC description = LockDescription();
  // A lock on the destination stops copies and fills alike; further down, a lock on the source
  // stops the copy too.
  ASSERT_EQ(target->Lock(nullptr, &description, DDLOCK_WAIT, nullptr), DD_OK);
  EXPECT_EQ(target->BltFast(0, 0, source, nullptr, 0), DDERR_SURFACEBUSY);
  DDBLTFX effects = FillEffects(0);
  EXPECT_EQ(target->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &effects), DDERR_SURFACEBUSY);
  target->Unlock(nullptr);
  EXPECT_EQ(Snapshot(target), before);

  ASSERT_EQ(source->Lock(nullptr, &description, DDLOCK_WAIT, nullptr), DD_OK);
  EXPECT_EQ(target->BltFast(0, 0, source, nullptr, 0), DDERR_SURFACEBUSY);
  source->Unlock(nullptr);

  HDC dc = nullptr;
  // A device context handed out by GetDC holds the surface as a lock does: neither a copy from it
  // nor a Lock is let through until ReleaseDC.
  ASSERT_EQ(source->GetDC(&dc), DD_OK);
  EXPECT_EQ(target->BltFast(0, 0, source, nullptr, 0), DDERR_SURFACEBUSY);
  EXPECT_EQ(source->Lock(nullptr, &description, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
  // The description still held the pointer of the earlier successful lock, so null here shows that
  // the refused call cleared it.
  EXPECT_EQ(description.lpSurface, nullptr);
  EXPECT_EQ(source->ReleaseDC(dc), DD_OK);
  EXPECT_EQ(Snapshot(target), before);
  // The same call as the refused ones now succeeds, so it was the held surface that stopped them
  // and not the arguments.
  EXPECT_EQ(target->BltFast(0, 0, source, nullptr, 0), DD_OK);
}

TEST_F(SurfaceRulesTest, FillsOutsideTheSurfaceAreRefused) {
  IDirectDrawSurface* surface = MakeOffscreen(8, 8);
  FillWith(surface, 3);
  const std::vector<BYTE> before = Snapshot(surface);
  DDBLTFX effects = FillEffects(0);
  RECT outside{4, 4, 9, 8};
  RECT empty{2, 2, 2, 8};
  RECT negative{-1, 0, 4, 4};
  EXPECT_EQ(surface->Blt(&outside, nullptr, nullptr, DDBLT_COLORFILL, &effects), DDERR_INVALIDRECT);
  EXPECT_EQ(surface->Blt(&empty, nullptr, nullptr, DDBLT_COLORFILL, &effects), DDERR_INVALIDRECT);
  EXPECT_EQ(surface->Blt(&negative, nullptr, nullptr, DDBLT_COLORFILL, &effects), DDERR_INVALIDRECT);
  // The null rectangle used next is valid, which leaves the structure size as the only reason to
  // refuse.
  effects.dwSize = 0;
  EXPECT_EQ(surface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &effects), DDERR_INVALIDPARAMS);
  EXPECT_EQ(Snapshot(surface), before);
}

TEST_F(SurfaceRulesTest, CopiesWithinOneSurfaceBehaveAsMemmove) {
  IDirectDrawSurface* surface = MakeOffscreen(8, 3);
  // Rows start out as 1 to 8, 11 to 18 and 21 to 28. No value is 0, so the keyed pass leaves
  // nothing out and must give the same rows as the opaque one.
  auto reset = [&] {
    for (std::uint32_t y = 0; y < 3; ++y)
      for (std::uint32_t x = 0; x < 8; ++x) SetPixel(surface, x, y, 10 * y + x + 1);
  };
  auto row = [&](std::uint32_t y) {
    std::vector<BYTE> values;
    for (std::uint32_t x = 0; x < 8; ++x) values.push_back(static_cast<BYTE>(GetPixel(surface, x, y)));
    return values;
  };
  // Moved right by 2, this run overlaps its own destination. A plain pixel-by-pixel copy from the
  // left would read pixels it had just written and give 1 2 1 2 1 2 1 8. The other rectangle moves
  // left by 2 and would be spoilt by copying from the right.
  RECT left{0, 0, 5, 1};
  RECT right{2, 0, 7, 1};
  for (const DWORD flags : {DDBLTFAST_NOCOLORKEY, DDBLTFAST_SRCCOLORKEY}) {
    SCOPED_TRACE(flags);
    reset();
    ASSERT_EQ(surface->BltFast(2, 0, surface, &left, flags), DD_OK);
    EXPECT_EQ(row(0), (std::vector<BYTE>{1, 2, 1, 2, 3, 4, 5, 8}));
    reset();
    ASSERT_EQ(surface->BltFast(0, 0, surface, &right, flags), DD_OK);
    EXPECT_EQ(row(0), (std::vector<BYTE>{3, 4, 5, 6, 7, 6, 7, 8}));
  }
  reset();
  // Two rows moved down by one: row 1 is both source and destination. Copying the upper row first
  // would put 1 to 8 into row 2 as well.
  RECT top{0, 0, 8, 2};
  ASSERT_EQ(surface->BltFast(0, 1, surface, &top, 0), DD_OK);
  EXPECT_EQ(row(1), (std::vector<BYTE>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(row(2), (std::vector<BYTE>{11, 12, 13, 14, 15, 16, 17, 18}));
}

TEST_F(SurfaceRulesTest, SurfaceCreationChecksItsDescription) {
  struct Case {
    const char* name;
    DWORD size, flags, caps, width, height;
    HRESULT expected;
  };
  const DWORD sized = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  // The row without a height still carries 8 in the field: it is the missing flag that counts. The
  // absurd size is formally complete, so it fails for want of memory and not as a bad parameter. A
  // primary surface takes its size from the window and may not bring its own.
  const Case cases[] = {
      {"older description", 100, sized, DDSCAPS_OFFSCREENPLAIN, 8, 8, DDERR_INVALIDPARAMS},
      {"zero width", kSurfaceDescVersion, sized, DDSCAPS_OFFSCREENPLAIN, 0, 8, DDERR_INVALIDPARAMS},
      {"zero height", kSurfaceDescVersion, sized, DDSCAPS_OFFSCREENPLAIN, 8, 0, DDERR_INVALIDPARAMS},
      {"no height", kSurfaceDescVersion, DDSD_CAPS | DDSD_WIDTH, DDSCAPS_OFFSCREENPLAIN, 8, 8,
       DDERR_INVALIDPARAMS},
      {"absurd size", kSurfaceDescVersion, sized, DDSCAPS_OFFSCREENPLAIN, 0x7FFFFFFF, 0x7FFFFFFF,
       DDERR_OUTOFMEMORY},
      {"sized primary", kSurfaceDescVersion, sized, DDSCAPS_PRIMARYSURFACE, 8, 8, DDERR_INVALIDPARAMS},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    DDSURFACEDESC description{};
    description.dwSize = test.size;
    description.dwFlags = test.flags;
    description.ddsCaps.dwCaps = test.caps;
    description.dwWidth = test.width;
    description.dwHeight = test.height;
    // A junk start value, so that the null check below proves the failing call wrote to the
    // output.
    IDirectDrawSurface* surface = reinterpret_cast<IDirectDrawSurface*>(this);
    EXPECT_EQ(drawing_.directDraw->CreateSurface(&description, &surface, nullptr), test.expected);
    EXPECT_EQ(surface, nullptr);
  }
  // The first primary surface has to exist before the second request can be refused as a
  // duplicate.
  ASSERT_NE(MakePrimary(), nullptr);
  DDSURFACEDESC description = test_common::PrimaryDescription();
  IDirectDrawSurface* second = nullptr;
  EXPECT_EQ(drawing_.directDraw->CreateSurface(&description, &second, nullptr),
            DDERR_PRIMARYSURFACEALREADYEXISTS);
  EXPECT_EQ(second, nullptr);
}

TEST_F(SurfaceRulesTest, BackBufferDescriptionSurvivesCreation) {
  DDSURFACEDESC description = test_common::OffscreenDescription(1600, 1200);
  IDirectDrawSurface* surface = nullptr;
  ASSERT_EQ(drawing_.directDraw->CreateSurface(&description, &surface, nullptr), DD_OK);
  drawing_.surfaces.push_back(surface);
  // CreateSurface must leave the caller's description as it was; size and flags are read back from
  // the same structure.
  EXPECT_EQ(description.dwWidth, 1600u);
  EXPECT_EQ(description.dwFlags, DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT);
  DDSURFACEDESC read{};
  read.dwSize = kSurfaceDescVersion;
  ASSERT_EQ(surface->GetSurfaceDesc(&read), DD_OK);
  EXPECT_EQ(read.dwWidth, 1600u);
  EXPECT_EQ(read.dwHeight, 1200u);
  // At 8 bits 1600 pixels are 1600 bytes, already a multiple of four, so the pitch has no padding.
  EXPECT_EQ(read.lPitch, 1600);
  // The surface is not locked, so its description carries no memory pointer.
  EXPECT_EQ(read.lpSurface, nullptr);
}

// ---------------------------------------------------------------------------------------------
// The primary surface: the client area of the window, where it lies on the screen.

class PrimarySurfaceTest : public PlatformTest {
 protected:
  // The base fixture must be set up before Open uses its backend and drawing objects.
  void SetUp() override {
    PlatformTest::SetUp();
    Open(100, 50);
  }
  // Builds the whole chain in the order of its dependencies: backend, window services, window,
  // drawing object, then the surfaces. The primary surface gets its size from the window, so the
  // window comes first. A test may call this again for another position; the members then point to
  // the new objects.
  void Open(std::int32_t x, std::int32_t y) {
    UseBackend({.width = 64, .height = 48, .x = x, .y = y});
    platform::ResetWindowServices();
    window_ = OpenWindow();
    StartDrawing(window_);
    primary_ = MakePrimary();
    back_ = MakeOffscreen(200, 150);
    // The value changes by 1 from column to column and by 3 from row to row, so a picture that
    // lands a pixel off does not match.
    for (std::uint32_t y0 = 0; y0 < 150; ++y0)
      for (std::uint32_t x0 = 0; x0 < 200; ++x0) SetPixel(back_, x0, y0, (x0 + 3 * y0) & 0xFF);
  }
  // The backend's screen has one byte per pixel and no row padding, so its width is also the row
  // step. The width is asked for each time because it follows the client area.
  BYTE Screen(std::uint32_t x, std::uint32_t y) const {
    return backend_->Screen()[y * backend_->ScreenWidth() + x];
  }
  BYTE Back(std::uint32_t x, std::uint32_t y) const { return static_cast<BYTE>(GetPixel(back_, x, y)); }
  // The demo's present: the client-sized part of the back buffer to the window's reported place.
  HRESULT Present(DWORD x, DWORD y) {
    // The back buffer is 200 x 150, larger than the window; only its top left 64 x 48 pixels are
    // shown.
    RECT client{0, 0, 64, 48};
    return primary_->BltFast(x, y, back_, &client, DDBLTFAST_WAIT);
  }

  HWND window_ = nullptr;
  IDirectDrawSurface* primary_ = nullptr;
  IDirectDrawSurface* back_ = nullptr;
};

TEST_F(PrimarySurfaceTest, CopyLandsOnTheClientAreaAndReachesTheScreen) {
  ASSERT_NE(primary_, nullptr);
  EXPECT_EQ(primary_->Width(), 64u);
  EXPECT_EQ(primary_->Height(), 48u);
  // The primary surface is addressed in screen coordinates: (100, 50) is the client area's own
  // origin, so the copy lands at its pixel (0, 0).
  ASSERT_EQ(Present(100, 50), DD_OK);
  ASSERT_EQ(backend_->PresentCount(), 1u);
  ASSERT_EQ(backend_->ScreenWidth(), 64u);
  ASSERT_EQ(backend_->ScreenHeight(), 48u);
  for (std::uint32_t y = 0; y < 48; ++y)
    for (std::uint32_t x = 0; x < 64; ++x) ASSERT_EQ(Screen(x, y), Back(x, y)) << x << "," << y;
}

TEST_F(PrimarySurfaceTest, CopyIsClippedToTheClientArea) {
  DDBLTFX effects = FillEffects(0);
  // Gives the parts that the next copy does not reach a known value of 0.
  ASSERT_EQ(primary_->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &effects), DD_OK);
  // Ten pixels left of and five above the client area: the first ten columns and five rows fall off.
  ASSERT_EQ(Present(90, 45), DD_OK);
  for (std::uint32_t y = 0; y < 48; ++y)
    for (std::uint32_t x = 0; x < 64; ++x) {
      // Source pixel (10, 5) lands on screen pixel (0, 0). That leaves 64 - 10 = 54 columns and 48
      // - 5 = 43 rows of picture, with the cleared 0 beyond them.
      const BYTE expected = x < 54 && y < 43 ? Back(x + 10, y + 5) : 0;
      ASSERT_EQ(Screen(x, y), expected) << x << "," << y;
    }
  // Right of and below the client area: partly on it.
  ASSERT_EQ(Present(150, 80), DD_OK);
  // (150, 80) lies (50, 30) inside the client area, so the corner (63, 47) shows back buffer pixel
  // (13, 17).
  EXPECT_EQ(Screen(50, 30), Back(0, 0));
  EXPECT_EQ(Screen(63, 47), Back(13, 17));
  // Wholly elsewhere on the screen: nothing to show.
  const std::uint64_t presents = backend_->PresentCount();
  // Unlike an offscreen target, the primary surface accepts a destination outside itself: the call
  // succeeds and presents nothing.
  EXPECT_EQ(Present(1000, 1000), DD_OK);
  EXPECT_EQ(backend_->PresentCount(), presents);
  // Clipping is for the destination only; a source rectangle past the 200 columns of the back
  // buffer is still refused.
  RECT outside{0, 0, 201, 48};
  EXPECT_EQ(primary_->BltFast(100, 50, back_, &outside, 0), DDERR_INVALIDRECT);
}

TEST_F(PrimarySurfaceTest, ClientAreaLeftOfTheScreenStillGetsThePicture) {
  // Replaces the window from SetUp with one whose origin lies left of and above the screen.
  Open(-20, -10);
  MSG ignored{};
  PeekMessageA(&ignored, nullptr, 0, 0, PM_REMOVE);
  // The position as the demo keeps it: signed, in the unsigned fields.
  ASSERT_EQ(Present(static_cast<DWORD>(-20), static_cast<DWORD>(-10)), DD_OK);
  // -20 passed as a DWORD is 0xFFFFFFEC. Read as signed again it equals the client origin, the
  // difference is 0 and the whole picture is shown.
  for (std::uint32_t y = 0; y < 48; ++y)
    for (std::uint32_t x = 0; x < 64; ++x) ASSERT_EQ(Screen(x, y), Back(x, y)) << x << "," << y;
}

TEST_F(PrimarySurfaceTest, FollowsTheClientSizeAndShowsNothingWhenMinimised) {
  platform::Event resized;
  resized.kind = platform::EventKind::Resized;
  resized.width = 32;
  resized.height = 16;
  backend_->PushEvent(resized);
  MSG message{};
  PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE);
  // The copied rectangle is still 64 x 48, so this also shows that the copy is clipped to the new,
  // smaller client area.
  ASSERT_EQ(Present(100, 50), DD_OK);
  EXPECT_EQ(backend_->ScreenWidth(), 32u);
  EXPECT_EQ(backend_->ScreenHeight(), 16u);
  EXPECT_EQ(Screen(31, 15), Back(31, 15));
  DDSURFACEDESC description = LockDescription();
  ASSERT_EQ(primary_->Lock(nullptr, &description, DDLOCK_WAIT, nullptr), DD_OK);
  EXPECT_EQ(description.dwWidth, 32u);
  EXPECT_EQ(description.dwHeight, 16u);
  EXPECT_EQ(description.ddsCaps.dwCaps, DDSCAPS_PRIMARYSURFACE);
  static_cast<BYTE*>(description.lpSurface)[0] = 77;
  // Counted after the Lock, so the one present expected below belongs to the Unlock.
  const std::uint64_t presents = backend_->PresentCount();
  ASSERT_EQ(primary_->Unlock(nullptr), DD_OK);  // what was written shows at once
  EXPECT_EQ(backend_->PresentCount(), presents + 1);
  EXPECT_EQ(Screen(0, 0), 77);

  platform::Event minimised;
  minimised.kind = platform::EventKind::Minimized;
  backend_->PushEvent(minimised);
  PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE);
  EXPECT_EQ(Present(100, 50), DD_OK);
  // Still the count from after the Unlock: a copy to a minimised window succeeds without
  // presenting.
  EXPECT_EQ(backend_->PresentCount(), presents + 1);
}

// A pass drawn unseen: fills and copies into the screen and into a surface copied onto it are left
// out with the results that they would have, any other surface is drawn, and the screen hands the
// backend its size without pixels; the first copy seen after it shows the picture whole again.
TEST_F(PrimarySurfaceTest, APassDrawnUnseenLeavesOutOnlyTheFrameSurfacesDrawing) {
  // The unseen setting outlives the test that makes it. Switching it off in a destructor makes
  // sure that it ends with the block, however the block is left.
  struct UnseenWhileInScope {
    UnseenWhileInScope() { platform::SetDrawingUnseen(true); }
    ~UnseenWhileInScope() { platform::SetDrawingUnseen(false); }
  };
  IDirectDrawSurface* sheet = MakeOffscreen(16, 16);
  ASSERT_NE(sheet, nullptr);
  FillWith(sheet, 9);
  ASSERT_EQ(Present(100, 50), DD_OK);  // back_ is now a surface that frames are made in
  // Taken before the pass; these are what the back buffer, the screen and the present count are
  // held against.
  const std::vector<BYTE> back = Snapshot(back_);
  const std::vector<BYTE> screen = backend_->Screen();
  const std::uint64_t presents = backend_->PresentCount();
  {
    const UnseenWhileInScope unseen;
    DDBLTFX effects = FillEffects(5);
    RECT cell{0, 0, 16, 16};
    EXPECT_EQ(back_->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &effects), DD_OK);
    EXPECT_EQ(back_->BltFast(3, 4, sheet, &cell, DDBLTFAST_NOCOLORKEY), DD_OK);
    RECT outside{0, 0, 17, 16};
    // Arguments are still checked while nothing is drawn: 17 columns from a sheet of 16 fail as
    // they would in a seen pass.
    EXPECT_EQ(back_->BltFast(3, 4, sheet, &outside, DDBLTFAST_NOCOLORKEY), DDERR_INVALIDRECT);
    EXPECT_EQ(Snapshot(back_), back);
    // The sheet is drawn: what a later pass reads from it must be there.
    EXPECT_EQ(sheet->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &effects), DD_OK);
    EXPECT_EQ(GetPixel(sheet, 15, 15), 5u);
    EXPECT_EQ(sheet->BltFast(0, 0, back_, &cell, DDBLTFAST_NOCOLORKEY), DD_OK);
    // The sheet was filled with 5 just before, while the back buffer holds 3 + 3 * 2 = 9 here. The
    // match shows that the copy was carried out, and that it read a back buffer the skipped fill
    // had not touched.
    EXPECT_EQ(GetPixel(sheet, 3, 2), Back(3, 2));
    // The screen: each present counted, its size without its pixels.
    const std::vector<BYTE> primary = Snapshot(primary_);
    EXPECT_EQ(Present(100, 50), DD_OK);
    EXPECT_EQ(primary_->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &effects), DD_OK);
    // One present for the copy and one for the fill.
    EXPECT_EQ(backend_->PresentCount(), presents + 2);
    EXPECT_FALSE(backend_->ScreenDrawn());
    EXPECT_EQ(backend_->ScreenWidth(), 64u);
    EXPECT_EQ(backend_->ScreenHeight(), 48u);
    // The backend keeps the pixels of the last picture it was given.
    EXPECT_EQ(backend_->Screen(), screen);
    EXPECT_EQ(Snapshot(primary_), primary);
  }
  // This pixel was 0. Changing it makes the next present carry something that the old screen does
  // not show.
  SetPixel(back_, 0, 0, 200);
  ASSERT_EQ(Present(100, 50), DD_OK);
  EXPECT_TRUE(backend_->ScreenDrawn());
  for (std::uint32_t y = 0; y < 48; ++y)
    for (std::uint32_t x = 0; x < 64; ++x) ASSERT_EQ(Screen(x, y), Back(x, y)) << x << "," << y;
}

// A client area that gets no memory: the backend hears of it once, the screen runs on at the size
// that it holds, and a size that fits again is taken up as before.
TEST_F(PrimarySurfaceTest, AClientAreaWithoutMemoryIsReportedOnceAndTheOldSizeRunsOn) {
  MSG message{};
  // Pushes the event and pumps it at once, so the new client size is known before the next
  // present.
  const auto resize = [&](std::uint32_t width, std::uint32_t height) {
    platform::Event resized;
    resized.kind = platform::EventKind::Resized;
    resized.width = width;
    resized.height = height;
    backend_->PushEvent(resized);
    PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE);
  };
  ASSERT_EQ(Present(100, 50), DD_OK);
  // Stays on until it is switched off below, so both of the following sizes fail.
  platform::InjectedFaults().primarySurfaceMemory = true;
  resize(120, 90);
  // Several frames at the same size, since a report made on every frame would only show up after
  // the first.
  for (int frame = 0; frame < 3; ++frame) ASSERT_EQ(Present(100, 50), DD_OK);
  EXPECT_STREQ(backend_->Shortage(), "a 120 x 90 client area");
  // The surface keeps its old 64 x 48 pixels and goes on presenting them.
  EXPECT_EQ(primary_->Width(), 64u);
  EXPECT_EQ(primary_->Height(), 48u);
  EXPECT_EQ(backend_->ScreenWidth(), 64u);
  EXPECT_EQ(Screen(63, 47), Back(63, 47));

  // Said once for each size that does not fit, not once a frame.
  EXPECT_EQ(backend_->ShortageReports(), 1u);
  resize(130, 90);
  for (int frame = 0; frame < 3; ++frame) ASSERT_EQ(Present(100, 50), DD_OK);
  // One report for 120 x 90 and one for 130 x 90: a different size that fails is news again.
  EXPECT_EQ(backend_->ShortageReports(), 2u);

  // Memory again: the new size is taken up at once.
  platform::InjectedFaults().primarySurfaceMemory = false;
  // A third size, different from both that failed. Present still copies 64 x 48 pixels, so the
  // widths below come from the client area and not from the copy.
  resize(96, 72);
  ASSERT_EQ(Present(100, 50), DD_OK);
  EXPECT_EQ(primary_->Width(), 96u);
  EXPECT_EQ(backend_->ScreenWidth(), 96u);
}

}  // namespace
}  // namespace platform_test
