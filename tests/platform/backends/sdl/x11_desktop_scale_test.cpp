/*
 * Feeds X resource texts to DesktopScaleFromResources and checks the whole-number scale it
 * returns. Each row of one table pairs a text with its scale, and the rows do not depend on each
 * other.
 */
#include "platform/backends/sdl/x11_desktop_scale.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(X11DesktopScaleTest, XftDpiOver96RoundedDownWithinTheScales) {
  struct Case {
    std::string resources;
    std::uint32_t scale;
  };
  // The scale is the dpi over 96, rounded down and held between 1 and 4: 191.99 / 96 is just under
  // 2 and gives 1, 288.5 gives 3, and 100000 gives 4. A missing or malformed value gives 1. The
  // last Xft.dpi line decides even when it is malformed, so junk after 192 gives 1, not 2.
  const Case cases[] = {
      {"", 1},
      {"Xft.antialias:\t1\nXft.hinting:\t1\n", 1},  // no Xft.dpi
      {"Xft.dpi:\t96\n", 1},
      {"Xft.dpi:\t192\n", 2},
      {"Xft.dpi:\t192", 2},  // the last line without its newline
      {"Xft.antialias:\t1\nXft.dpi:\t192\nXft.rgba:\trgb\n", 2},
      {"Xft.dpi:\t144\n", 1},  // 150%: the whole scale below
      {"Xft.dpi:\t191.99\n", 1},
      {"Xft.dpi:\t288.5\n", 3},
      {"Xft.dpi: 384\n", 4},
      {"  Xft.dpi  :  192  \n", 2},
      {"Xft.dpi:\t0\n", 1},
      {"Xft.dpi:\t95\n", 1},
      {"Xft.dpi:\t100000\n", 4},  // huge: the largest scale
      {"Xft.dpi:\t99999999999999999999999999999999999999\n", 4},
      {"Xft.dpi:\t\n", 1},
      {"Xft.dpi:\tlarge\n", 1},
      {"Xft.dpi:\t-192\n", 1},
      {"Xft.dpi:\t192dpi\n", 1},
      {"Xft.dpi:\t1e3\n", 1},
      {"Xft.dpi:\t.5\n", 1},
      {"Xft.dpi\t192\n", 1},                    // no colon
      {"xft.dpi:\t192\n", 1},                   // names are case-sensitive
      {"Xft.dpis:\t192\nXXft.dpi:\t192\n", 1},  // other names
      {"*dpi:\t192\n", 1},
      {"Xft.dpi:\t96\nXft.dpi:\t192\n", 2},  // the last counts
      {"Xft.dpi:\t192\nXft.dpi:\tjunk\n", 1},
      {std::string("Xft.dpi:\t19\0"
                   "2\n",
                   11),
       1},  // a NUL inside
      {"Xft.dpi:\t192\r\n", 1},
  };
  for (const Case& test : cases) {
    // PrintToString escapes tabs and line ends, so a failure shows the exact text on one line.
    SCOPED_TRACE(::testing::PrintToString(test.resources));
    EXPECT_EQ(platform::DesktopScaleFromResources(test.resources), test.scale);
  }
}

}  // namespace
