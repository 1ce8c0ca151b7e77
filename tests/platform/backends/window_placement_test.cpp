/*
 * Checks where PlaceWindow puts a window, given its saved rectangle, the screens and the index of
 * the primary one. A saved place is kept while enough of the window's top is on a screen;
 * otherwise the window is centred on the primary, and with no usable primary it stays where it
 * was.
 */
#include "platform/backends/window_placement.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::ScreenRect;

TEST(WindowPlacementTest, TheSavedPlaceWhileItsTopIsOnAScreen) {
  // Two screens side by side, the primary on the right, a third below the first.
  const std::vector<ScreenRect> screens = {{0, 0, 1920, 1080}, {1920, 0, 2560, 1440}, {0, 1080, 1920, 1080}};
  constexpr std::size_t kPrimary = 1;
  // Works out to {2800, 420, 800, 600}.
  const ScreenRect centred{1920 + (2560 - 800) / 2, (1440 - 600) / 2, 800, 600};
  struct Case {
    const char* what;
    ScreenRect saved;
    ScreenRect placed;
  };
  // The limits are 64 pixels across and 32 down: a left edge of -736 leaves 64 of 800 columns
  // visible, and a top of 1408 leaves 32 rows above 1440. A window smaller than that is kept when
  // wholly visible. One larger than the primary would centre at a negative offset, so it goes to
  // the screen's corner with its size unchanged.
  const Case cases[] = {
      {"on the first screen", {100, 80, 800, 600}, {100, 80, 800, 600}},
      {"on the primary", {2000, 100, 800, 600}, {2000, 100, 800, 600}},
      {"across two screens", {1500, 100, 800, 600}, {1500, 100, 800, 600}},
      {"on the screen below", {100, 1200, 800, 600}, {100, 1200, 800, 600}},
      {"its bottom below every screen", {100, 2000, 800, 600}, {100, 2000, 800, 600}},
      {"64 pixels of its top on the left screen", {-736, 0, 800, 600}, {-736, 0, 800, 600}},
      {"63 pixels of it", {-737, 0, 800, 600}, centred},
      {"left of every screen", {-2000, 100, 800, 600}, centred},
      {"right of every screen", {4480, 100, 800, 600}, centred},
      {"above every screen", {100, -10, 800, 600}, centred},
      {"its top 32 pixels above the bottom", {2000, 1408, 800, 600}, {2000, 1408, 800, 600}},
      {"its top 31 pixels above the bottom", {2000, 1409, 800, 600}, centred},
      {"where a screen was unplugged", {5000, 100, 800, 600}, centred},
      {"far away", {-1048576, 1048576, 800, 600}, centred},
      {"a small window wholly on a screen", {1900, 0, 20, 10}, {1900, 0, 20, 10}},
      {"larger than the primary", {-9000, 0, 3000, 2000}, {1920, 0, 3000, 2000}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    EXPECT_EQ(platform::PlaceWindow(test.saved, screens, kPrimary), test.placed);
  }
}

TEST(WindowPlacementTest, NoScreensKeepTheSavedPlace) {
  const ScreenRect saved{-5000, -5000, 800, 600};
  EXPECT_EQ(platform::PlaceWindow(saved, {}, 0), saved);
  const std::vector<ScreenRect> one = {{0, 0, 1920, 1080}};
  // Index 1 is past the end of a one-screen list, which counts as having no primary.
  EXPECT_EQ(platform::PlaceWindow(saved, one, 1), saved);
  // The same window with a valid primary is centred: (1920 - 800) / 2 is 560 and (1080 - 600) / 2
  // is 240.
  EXPECT_EQ(platform::PlaceWindow(saved, one, 0), (ScreenRect{560, 240, 800, 600}));
}

}  // namespace
