/*
 * Exercises the bitmap side of the GDI layer with real files in the temporary directory: most
 * tests write a small BMP, load it and either copy it to an off-screen surface through a memory
 * context or question the object functions about it. The copying tests depend on one order: select
 * the bitmap, blit between GetDC and ReleaseDC, select the previous object again, then delete the
 * context and the bitmap. The last test loads paths that cannot give a bitmap and checks the null
 * handle, the error code and the line on standard error.
 */
#include "platform/gdi/gdi.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "fifo_watchdog.h"
#include "platform/pixels/display_palette.h"
#include "platform/pixels/pixel_format.h"
#include "platform/win32/window_services.h"
#include "platform_test_support.h"
#include "test_bitmaps.h"

namespace platform_test {
namespace {

// A 24-bit BMP of the colours, given top row first as 0xRRGGBB.
void WriteColours(const std::string& path, std::uint32_t width, const std::vector<std::uint32_t>& colours) {
  // The division drops a remainder, so the count should be a multiple of width: 8 colours at width
  // 4 give 2 rows.
  const auto height = static_cast<std::uint32_t>(colours.size() / width);
  test_common::WriteBmp24(path, width, height,
                          [&](std::uint32_t x, std::uint32_t y) { return colours[y * width + x]; });
}

// The process id in the name keeps test processes that run at the same time from overwriting each
// other's files.
std::string TempPath(const std::string& name) {
  return ::testing::TempDir() + "platform_gdi_" + std::to_string(getpid()) + "_" + name;
}

// Packs an entry in the form WriteColours takes, red in the highest byte: 192, 192, 192 becomes
// 0xC0C0C0.
std::uint32_t Rgb(const platform::PaletteEntry& entry) {
  return (std::uint32_t{entry.red} << 16) | (std::uint32_t{entry.green} << 8) | entry.blue;
}

// The zero sizes ask for the file's own width and height, which the tests rely on when they read
// the size back.
HANDLE LoadBitmapFile(const std::string& path) {
  return LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION);
}

// The loading path of the display layer: the bitmap through a memory context into a new surface.
using GdiTest = DepthDrawingTest;

TEST_P(GdiTest, BitmapReachesTheSurfaceInItsFormat) {
  const auto& palette = platform::DisplayPalette();
  // Top row: exact palette colours; bottom row: colours between entries, and one off-palette.
  const std::vector<std::uint32_t> colours = {Rgb(palette[7]), Rgb(palette[8]), 0xFFFFFF, 0x000000,
                                              0x050505,        0x0F0F0F,        0xFF8010, 0x123456};
  const std::string path = TempPath("colours.bmp");
  WriteColours(path, 4, colours);

  HANDLE bitmap = LoadBitmapFile(path);
  ASSERT_NE(bitmap, nullptr);
  HDC memory = CreateCompatibleDC(nullptr);
  ASSERT_NE(memory, nullptr);
  // The displaced object is kept because it has to go back into the context before the bitmap can
  // be deleted.
  HGDIOBJ previous = SelectObject(memory, static_cast<HGDIOBJ>(bitmap));
  EXPECT_NE(previous, nullptr);
  BITMAP record{};
  // GetObjectA returns the number of bytes it wrote. The test stops here on failure, since the
  // record's size drives the blit below.
  ASSERT_EQ(GetObjectA(bitmap, sizeof(BITMAP), &record), static_cast<int>(sizeof(BITMAP)));
  EXPECT_EQ(record.bmWidth, 4);
  EXPECT_EQ(record.bmHeight, 2);
  // The 24-bit file is held as 32-bit pixels once loaded, so a row of 4 pixels takes 4 * 4 = 16
  // bytes.
  EXPECT_EQ(record.bmWidthBytes, 16);
  EXPECT_EQ(record.bmPlanes, 1);
  EXPECT_EQ(record.bmBitsPixel, 32);
  EXPECT_NE(record.bmBits, nullptr);

  IDirectDrawSurface* surface = MakeOffscreen(4, 2);
  HDC target = nullptr;
  ASSERT_EQ(surface->GetDC(&target), DD_OK);
  EXPECT_EQ(BitBlt(target, 0, 0, record.bmWidth, record.bmHeight, memory, 0, 0, SRCCOPY), TRUE);
  // The drawing ends here; the surface's memory is read only after its context is released.
  EXPECT_EQ(surface->ReleaseDC(target), DD_OK);
  SelectObject(memory, previous);
  EXPECT_EQ(DeleteDC(memory), TRUE);
  EXPECT_EQ(DeleteObject(static_cast<HGDIOBJ>(bitmap)), TRUE);
  std::remove(path.c_str());

  const std::uint32_t bits = GetParam();
  const std::uint32_t bytes = platform::BytesPerPixel(bits);
  for (std::uint32_t index = 0; index < colours.size(); ++index) {
    SCOPED_TRACE(index);
    // Colours run top row first, four to a row, so index 6 is row 1, column 2. Rows are stepped by
    // the pitch, which may be larger than the bytes of four pixels.
    const BYTE* pixel = surface->Pixels() + (index / 4) * surface->Pitch() + (index % 4) * bytes;
    const std::uint32_t rgb = colours[index];
    const std::uint32_t red = rgb >> 16, green = (rgb >> 8) & 0xFF, blue = rgb & 0xFF;
    switch (bits) {
      // An 8-bit pixel is a palette index and not a colour, so this depth is checked after the
      // loop.
      case 8:
        break;
      case 16:
        // Five bits of red, six of green and five of blue, low byte first: 0xFF8010 gives 31, 32
        // and 2, which pack to 0xFC02.
        EXPECT_EQ(pixel[0] | (pixel[1] << 8), ((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3));
        break;
      default:
        // 24 and 32 bits share the byte order blue, green, red; 32 bits adds a fourth byte that
        // must be zero.
        EXPECT_EQ(pixel[0], blue);
        EXPECT_EQ(pixel[1], green);
        EXPECT_EQ(pixel[2], red);
        if (bits == 32) {
          EXPECT_EQ(pixel[3], 0);
        }
        break;
    }
  }
  if (bits == 8) {
    const BYTE* top = surface->Pixels();
    const BYTE* bottom = top + surface->Pitch();
    // The first two colours were taken from entries 7 and 8, so they must come back as exactly
    // those indices.
    EXPECT_EQ(top[0], 7);
    EXPECT_EQ(top[1], 8);
    EXPECT_EQ(top[2], 255);
    EXPECT_EQ(top[3], 0);     // black becomes the colour key
    EXPECT_EQ(bottom[0], 0);  // a tie between black and the darkest grey: the lower index
    // 0x0F is 15, halfway between the greys 10 and 20, and the tie goes to the grey 10.
    EXPECT_EQ(bottom[1], platform::NearestPaletteIndex(10, 10, 10));
    EXPECT_EQ(bottom[2], platform::NearestPaletteIndex(0xFF, 0x80, 0x10));
    EXPECT_EQ(bottom[3], platform::NearestPaletteIndex(0x12, 0x34, 0x56));
  }
}

INSTANTIATE_TEST_SUITE_P(EveryDepth, GdiTest, ::testing::ValuesIn(kEveryDepth), DepthName);

using GdiRulesTest = DrawingTest;

TEST_F(GdiRulesTest, BitBltIsClippedToBothSides) {
  const std::string path = TempPath("white.bmp");
  WriteColours(path, 3, std::vector<std::uint32_t>(9, 0xFFFFFF));
  HANDLE bitmap = LoadBitmapFile(path);
  // The file can go as soon as it is loaded, and removing it before the assertion leaves nothing
  // behind if the load failed.
  std::remove(path.c_str());
  ASSERT_NE(bitmap, nullptr);
  HDC memory = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = SelectObject(memory, static_cast<HGDIOBJ>(bitmap));
  IDirectDrawSurface* surface = MakeOffscreen(4, 4);
  HDC target = nullptr;
  ASSERT_EQ(surface->GetDC(&target), DD_OK);
  // Asked far larger than either, and from one pixel left of the bitmap.
  EXPECT_EQ(BitBlt(target, 2, 2, 100, 100, memory, -1, 0, SRCCOPY), TRUE);
  EXPECT_EQ(BitBlt(target, 0, 0, 1, 1, memory, 0, 0, 0x00EE0086), FALSE);  // only SRCCOPY
  surface->ReleaseDC(target);
  // Source column -1 does not exist, so target column 2 receives nothing and bitmap column 0 lands
  // in column 3, the surface's last. Only rows 2 and 3 of that column turn white, index 255;
  // everything else keeps its 0.
  for (std::uint32_t y = 0; y < 4; ++y)
    for (std::uint32_t x = 0; x < 4; ++x)
      EXPECT_EQ(surface->Pixels()[y * surface->Pitch() + x], x == 3 && y >= 2 ? 255 : 0) << x << "," << y;

  // A bitmap still selected into a context is not deleted.
  EXPECT_EQ(DeleteObject(static_cast<HGDIOBJ>(bitmap)), FALSE);
  // With the previous object back in the context, the same DeleteObject call that was just refused
  // succeeds.
  SelectObject(memory, previous);
  EXPECT_EQ(DeleteDC(memory), TRUE);
  EXPECT_EQ(DeleteObject(static_cast<HGDIOBJ>(bitmap)), TRUE);
  // A released context is gone.
  EXPECT_EQ(BitBlt(target, 0, 0, 1, 1, memory, 0, 0, SRCCOPY), FALSE);
}

// Success returns the record's size, so 0 marks a refusal: here for a buffer one byte short, a
// null handle and a handle to a brush.
TEST_F(GdiRulesTest, GetObjectNeedsABitmapAndRoomForTheRecord) {
  const std::string path = TempPath("one.bmp");
  WriteColours(path, 1, {0x000000});
  HANDLE bitmap = LoadBitmapFile(path);
  std::remove(path.c_str());
  ASSERT_NE(bitmap, nullptr);
  BITMAP record{};
  EXPECT_EQ(GetObjectA(bitmap, sizeof(BITMAP) - 1, &record), 0);
  EXPECT_EQ(GetObjectA(nullptr, sizeof(BITMAP), &record), 0);
  EXPECT_EQ(GetObjectA(GetStockObject(BLACK_BRUSH), sizeof(BITMAP), &record), 0);
  EXPECT_EQ(DeleteObject(static_cast<HGDIOBJ>(bitmap)), TRUE);
}

// Each failed load names the full path that was tried (a bare name is looked up in the working
// directory) and why, on one line. A FIFO or a device is refused without being waited on or read.
TEST_F(GdiRulesTest, FailedLoadsSayWhichFileAndWhyOnOneLine) {
  const std::string missing = TempPath("missing.bmp");
  const std::string garbage = TempPath("garbage.bmp");
  std::ofstream(garbage) << "this is not a bitmap";
  const std::string huge = TempPath("huge.bmp");
  { std::ofstream create(huge); }
  // One MiB above the 64 MiB limit, so the size alone is enough to refuse the file.
  ASSERT_EQ(truncate(huge.c_str(), 65ll * 1024 * 1024), 0);  // sparse: nothing is written
  const std::string fifo = TempPath("fifo.bmp");
  // Nothing ever opens this FIFO for writing, so a plain blocking open for reading would hang.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string device = TempPath("zero.bmp");
  // The link has an ordinary name in the temporary directory but leads to a device whose data
  // never ends, so the check has to look at the target.
  ASSERT_EQ(symlink("/dev/zero", device.c_str()), 0);
  // Given a null buffer, getcwd allocates one itself, which is why the result is copied and then
  // freed.
  char* directory = getcwd(nullptr, 0);
  ASSERT_NE(directory, nullptr);
  const std::string workingDirectory = directory;
  free(directory);

  struct Case {
    std::string path;
    std::string shown;  // how the line names the file
    std::string reason;
    DWORD error;
  };
  const Case cases[] = {
      {missing, missing, "No such file or directory", ERROR_FILE_NOT_FOUND},
      {"no-such-tiles.bmp", workingDirectory + "/no-such-tiles.bmp", "No such file or directory",
       ERROR_FILE_NOT_FOUND},
      {garbage, garbage, "", ERROR_INVALID_DATA},
      {huge, huge, "file is larger than 64 MiB", ERROR_INVALID_DATA},
      {::testing::TempDir(), ::testing::TempDir(), "not a regular file", ERROR_INVALID_DATA},
      {fifo, fifo, "not a regular file", ERROR_INVALID_DATA},
      {device, device, "not a regular file", ERROR_INVALID_DATA},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.path);
    ::testing::internal::CaptureStderr();
    HANDLE bitmap = nullptr;
    EXPECT_FALSE(test_common::WaitedOnFifo(test.path, [&] { bitmap = LoadBitmapFile(test.path); }))
        << "the load waited on a FIFO";
    const std::string output = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(bitmap, nullptr);
    EXPECT_EQ(GetLastError(), test.error);
    const std::string prefix = test.shown + ": cannot load bitmap: ";
    // Searching backwards from position 0 can match only at the very start, so this tests that the
    // line begins with the prefix.
    EXPECT_EQ(output.rfind(prefix, 0), 0u) << output;
    EXPECT_NE(output.find(test.reason, prefix.size()), std::string::npos) << output;
    // The prefix and the newline alone make prefix.size() + 1 characters; anything longer carries
    // some reason.
    EXPECT_GT(output.size(), prefix.size() + 1) << "a reason is given";
    EXPECT_EQ(output.find('\n'), output.size() - 1) << "exactly one line";
  }
  // Only what the test created is removed; for the device that is the link and not /dev/zero.
  for (const std::string& made : {garbage, huge, fifo, device}) std::remove(made.c_str());
}

}  // namespace
}  // namespace platform_test
