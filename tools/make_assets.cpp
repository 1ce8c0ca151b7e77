// quorvane3-make-assets: draws the demo's art. `quorvane3-make-assets DIR` writes "tiles.bmp" and
// "font.bmp" into DIR; `quorvane3-make-assets --icons DIR` writes the desktop icons there. The
// output depends on nothing but this program, so the committed bitmaps in assets/ can be made
// again byte for byte, and the build makes the icons the same on every machine.

#include <cstdio>
#include <cstring>
#include <string>

#include "asset_files.h"
#include "icon_files.h"

int main(int argc, char** argv) {
  const bool icons = argc == 3 && std::strcmp(argv[1], "--icons") == 0;
  if (argc != 2 && !icons) {
    std::fprintf(stderr, "usage: %s [--icons] OUTPUT-DIRECTORY\n",
                 argc > 0 ? argv[0] : "quorvane3-make-assets");
    return 2;
  }
  std::string error;
  const bool written = icons ? tools::WriteIcons(argv[2], &error) : tools::WriteAssets(argv[1], &error);
  if (!written) {
    std::fprintf(stderr, "quorvane3-make-assets: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
