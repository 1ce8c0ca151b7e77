#include "platform/pixels/shown_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using platform::PixelRun;
using platform::ShownFrame;

constexpr std::uint32_t kPiece = ShownFrame::kPieceBytes;

std::vector<PixelRun> Runs(ShownFrame& shown, std::uint32_t row, const std::uint8_t* pixels) {
  const std::span<const PixelRun> runs = shown.ChangedRuns(row, pixels);
  return {runs.begin(), runs.end()};
}

std::string Text(const std::vector<PixelRun>& runs) {
  std::ostringstream text;
  for (const PixelRun& run : runs) text << '[' << run.first << ',' << run.end << ')';
  return text.str();
}

// One row of a frame shown, then the same row with some bytes changed: the runs are the changed
// pieces, in pixels, neighbours joined, a pixel cut by a piece's edge taken whole.
TEST(ShownFrameTest, ChangedPiecesBecomeRunsOfPixels) {
  struct Case {
    const char* name;
    std::uint32_t width;  // pixels
    std::uint32_t bytesPerPixel;
    std::vector<std::uint32_t> changedBytes;
    const char* runs;
  };
  const Case cases[] = {
      {"nothing changed", 100, 1, {}, ""},
      {"the first byte", 100, 1, {0}, "[0,16)"},
      {"the last byte of a piece", 100, 1, {15}, "[0,16)"},
      {"the first byte of the second piece", 100, 1, {16}, "[16,32)"},
      {"two neighbouring pieces", 100, 1, {15, 16}, "[0,32)"},
      {"pieces with one unchanged between", 100, 1, {0, 32}, "[0,16)[32,48)"},
      {"across a whole block and on", 100, 1, {3, 20, 40, 60, 70}, "[0,80)"},
      {"the cut piece at the row's end", 100, 1, {99}, "[96,100)"},
      {"the last whole piece and the cut one", 100, 1, {95, 96}, "[80,100)"},
      {"a row shorter than a piece", 7, 1, {6}, "[0,7)"},
      {"every other piece", 64, 1, {0, 32}, "[0,16)[32,48)"},
      {"every piece", 64, 1, {0, 16, 32, 48}, "[0,64)"},
      {"32 bits: a piece is four pixels", 50, 4, {16}, "[4,8)"},
      {"24 bits: pixels cut by the piece's edges", 50, 3, {16}, "[5,11)"},
      {"24 bits: the row's last pixel", 50, 3, {149}, "[48,50)"},
      {"16 bits: the cut piece", 9, 2, {17}, "[8,9)"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const std::uint32_t rowBytes = test.width * test.bytesPerPixel;
    std::vector<std::uint8_t> frame(rowBytes * 2);
    for (std::uint32_t at = 0; at < frame.size(); ++at) frame[at] = static_cast<std::uint8_t>(at * 7);
    ShownFrame shown;
    ASSERT_FALSE(shown.Prepare(test.width, 2, test.bytesPerPixel));
    shown.Keep(0, frame.data());
    shown.Keep(1, frame.data() + rowBytes);
    ASSERT_TRUE(shown.Prepare(test.width, 2, test.bytesPerPixel));
    for (const std::uint32_t at : test.changedBytes) frame[rowBytes + at] ^= 0x80;
    EXPECT_EQ(Text(Runs(shown, 0, frame.data())), "");
    EXPECT_EQ(Text(Runs(shown, 1, frame.data() + rowBytes)), test.runs);
    // The kept row has taken the change: shown again, nothing differs.
    ASSERT_TRUE(shown.Prepare(test.width, 2, test.bytesPerPixel));
    EXPECT_EQ(Text(Runs(shown, 1, frame.data() + rowBytes)), "");
  }
}

// The pieces [0, end).
std::vector<std::uint32_t> PiecesUpTo(std::uint32_t end) {
  std::vector<std::uint32_t> pieces(end);
  for (std::uint32_t piece = 0; piece < end; ++piece) pieces[piece] = piece;
  return pieces;
}

// A row whose changed pieces are marked: the marked pieces become the runs, in pixels, neighbours
// joined across the marks' words, a pixel cut by a piece's edge taken whole, marks past the row's
// end left out. The kept frame is not brought up to date, so it is no longer handed out or
// compared with; the next frame that is kept whole is kept again.
TEST(ShownFrameTest, MarkedPiecesBecomeRunsOfPixels) {
  struct Case {
    const char* name;
    std::uint32_t width;  // pixels
    std::uint32_t bytesPerPixel;
    std::vector<std::uint32_t> marked;  // pieces
    const char* runs;
  };
  const Case cases[] = {
      {"nothing marked", 100, 1, {}, ""},
      {"the first piece", 100, 1, {0}, "[0,16)"},
      {"two neighbours", 100, 1, {1, 2}, "[16,48)"},
      {"one unmarked between", 100, 1, {0, 2}, "[0,16)[32,48)"},
      {"the cut piece at the row's end", 100, 1, {6}, "[96,100)"},
      {"a mark past the row's end", 100, 1, {5, 7, 63}, "[80,96)"},
      {"the last piece of a word and the first of the next", 2100, 1, {63, 64}, "[1008,1040)"},
      {"a word's every piece and the next's first", 2100, 1, PiecesUpTo(65), "[0,1040)"},
      {"the last piece of the second word", 2100, 1, {127}, "[2032,2048)"},
      {"32 bits: a piece is four pixels", 50, 4, {1}, "[4,8)"},
      {"24 bits: pixels cut by the piece's edges", 50, 3, {1}, "[5,11)"},
      {"24 bits: the row's last pixel", 50, 3, {9}, "[48,50)"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const std::uint32_t rowBytes = test.width * test.bytesPerPixel;
    std::vector<std::uint8_t> before(rowBytes);
    for (std::uint32_t at = 0; at < rowBytes; ++at) before[at] = static_cast<std::uint8_t>(at * 7);
    ShownFrame shown;
    ASSERT_FALSE(shown.Prepare(test.width, 1, test.bytesPerPixel));
    shown.Keep(0, before.data());
    ASSERT_TRUE(shown.Prepare(test.width, 1, test.bytesPerPixel));
    std::vector<std::uint64_t> marks(4, 0);
    for (const std::uint32_t piece : test.marked) marks[piece / 64] |= std::uint64_t{1} << (piece % 64);
    ASSERT_TRUE(shown.Shows(test.width, 1, test.bytesPerPixel));
    ASSERT_NE(shown.Pixels(), nullptr);
    const std::span<const PixelRun> runs = shown.MarkedRuns(marks.data());
    EXPECT_EQ(Text({runs.begin(), runs.end()}), test.runs);
    EXPECT_EQ(shown.Pixels(), nullptr);
    EXPECT_TRUE(shown.Outdated());
    EXPECT_TRUE(shown.Shows(test.width, 1, test.bytesPerPixel));
    EXPECT_FALSE(shown.Shows(test.width + 1, 1, test.bytesPerPixel));
    EXPECT_FALSE(shown.Prepare(test.width, 1, test.bytesPerPixel));
    shown.Keep(0, before.data());
    EXPECT_FALSE(shown.Outdated());
    ASSERT_NE(shown.Pixels(), nullptr);
    EXPECT_TRUE(shown.Prepare(test.width, 1, test.bytesPerPixel));
  }
}

// The kept frame is compared with only while it is known to be what the window shows: a new
// shape or Forget makes the next frame whole.
TEST(ShownFrameTest, AnotherShapeOrForgetMeansWhole) {
  struct Case {
    const char* name;
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t bytesPerPixel;
    bool forget;
    bool comparable;
  };
  const Case cases[] = {
      {"the same", 40, 3, 1, false, true},       {"forgotten", 40, 3, 1, true, false},
      {"wider", 41, 3, 1, false, false},         {"narrower", 39, 3, 1, false, false},
      {"taller", 40, 4, 1, false, false},        {"shorter", 40, 2, 1, false, false},
      {"another depth", 40, 3, 2, false, false}, {"same bytes, other shape", 20, 3, 2, false, false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    ShownFrame shown;
    const std::vector<std::uint8_t> row(200, 1);
    ASSERT_FALSE(shown.Prepare(40, 3, 1));
    for (std::uint32_t y = 0; y < 3; ++y) shown.Keep(y, row.data());
    if (test.forget) shown.Forget();
    EXPECT_EQ(shown.Prepare(test.width, test.height, test.bytesPerPixel), test.comparable);
  }
}

// Random frames with random changes, from single bytes to whole rows, at every depth and at widths
// around the piece's size: after every frame the runs hold every changed byte, each run starts and
// ends on a changed piece (or the row's end), and the kept frame equals the frame.
TEST(ShownFrameTest, RandomChangesAreAllFound) {
  std::mt19937 random(17);
  for (int round = 0; round < 300; ++round) {
    const std::uint32_t bytesPerPixel = 1 + random() % 4;
    const std::uint32_t width = 1 + random() % 90;
    const std::uint32_t height = 1 + random() % 4;
    const std::uint32_t rowBytes = width * bytesPerPixel;
    SCOPED_TRACE("round " + std::to_string(round) + ": " + std::to_string(width) + " x " +
                 std::to_string(height) + " x " + std::to_string(bytesPerPixel));
    std::vector<std::uint8_t> frame(std::size_t{rowBytes} * height);
    for (std::uint8_t& byte : frame) byte = static_cast<std::uint8_t>(random());
    ShownFrame shown;
    ASSERT_FALSE(shown.Prepare(width, height, bytesPerPixel));
    for (std::uint32_t y = 0; y < height; ++y) shown.Keep(y, frame.data() + std::size_t{y} * rowBytes);
    for (int step = 0; step < 8; ++step) {
      const std::vector<std::uint8_t> before = frame;
      const std::uint32_t changes = random() % 2 == 0 ? random() % 4 : random() % (rowBytes * height + 1);
      for (std::uint32_t change = 0; change < changes; ++change)
        frame[random() % frame.size()] = static_cast<std::uint8_t>(random());
      ASSERT_TRUE(shown.Prepare(width, height, bytesPerPixel));
      for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint8_t* now = frame.data() + std::size_t{y} * rowBytes;
        const std::uint8_t* old = before.data() + std::size_t{y} * rowBytes;
        std::vector<bool> covered(rowBytes, false);
        std::uint32_t previousEnd = 0;
        for (const PixelRun& run : Runs(shown, y, now)) {
          ASSERT_LT(run.first, run.end);
          ASSERT_LE(run.end, width);
          ASSERT_TRUE(previousEnd == 0 || run.first > previousEnd) << "runs out of order or touching";
          previousEnd = run.end;
          for (std::uint32_t at = run.first * bytesPerPixel; at < run.end * bytesPerPixel; ++at)
            covered[at] = true;
          // A run's first and last pixel each lie at least partly in a piece that changed.
          auto pieceChanged = [&](std::uint32_t byte) {
            const std::uint32_t piece = byte / kPiece * kPiece;
            for (std::uint32_t at = piece; at < std::min(piece + kPiece, rowBytes); ++at)
              if (now[at] != old[at]) return true;
            return false;
          };
          for (const std::uint32_t pixel : {run.first, run.end - 1}) {
            bool changed = false;
            for (std::uint32_t at = pixel * bytesPerPixel; at < (pixel + 1) * bytesPerPixel; ++at)
              changed = changed || pieceChanged(at);
            EXPECT_TRUE(changed) << "pixel " << pixel << " lies in no changed piece";
          }
        }
        for (std::uint32_t at = 0; at < rowBytes; ++at)
          if (now[at] != old[at]) {
            ASSERT_TRUE(covered[at]) << "row " << y << ", byte " << at << " missed";
          }
      }
      // Everything is taken: the same frame again changes nothing.
      ASSERT_TRUE(shown.Prepare(width, height, bytesPerPixel));
      for (std::uint32_t y = 0; y < height; ++y)
        ASSERT_TRUE(Runs(shown, y, frame.data() + std::size_t{y} * rowBytes).empty());
    }
  }
}

// A frame too large to keep is shown whole, frame after frame, without keeping anything.
TEST(ShownFrameTest, NoMemoryMeansWholeEveryTime) {
  ShownFrame shown;
  const std::vector<std::uint8_t> row(16, 5);
  EXPECT_FALSE(shown.Prepare(0xFFFFFFFFu, 0xFFFFFFFFu, 4));
  shown.Keep(0, row.data());  // nowhere to keep it: nothing happens
  EXPECT_FALSE(shown.Prepare(0xFFFFFFFFu, 0xFFFFFFFFu, 4));
  // Memory for a small frame is found again.
  EXPECT_FALSE(shown.Prepare(16, 1, 1));
  shown.Keep(0, row.data());
  EXPECT_TRUE(shown.Prepare(16, 1, 1));
  EXPECT_TRUE(Runs(shown, 0, row.data()).empty());
}

}  // namespace
