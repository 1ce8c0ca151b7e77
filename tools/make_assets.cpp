// quorvane3-make-assets: draws the demo's bitmaps and writes "tiles.bmp" and "font.bmp" into the
// directory given as its one argument. The output depends on nothing but this program, so the
// committed files in assets/ can be made again byte for byte.

#include <cstdio>
#include <string>

#include "asset_files.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT-DIRECTORY\n", argc > 0 ? argv[0] : "quorvane3-make-assets");
    return 2;
  }
  std::string error;
  if (!tools::WriteAssets(argv[1], &error)) {
    std::fprintf(stderr, "quorvane3-make-assets: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
