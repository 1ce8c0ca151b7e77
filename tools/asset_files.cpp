/*
 * Makes the tile sheet and the font sheet in memory and stores each as an 8-bit BMP with the
 * display palette.
 */
#include "asset_files.h"

#include "files/bmp_writer.h"
#include "font_sheet.h"
#include "indexed_image.h"
#include "platform/pixels/display_palette.h"
#include "tile_art.h"

namespace tools {
namespace {

bool WriteIndexedBmp(const std::string& path, const IndexedImage& image, std::string* error) {
  // The pitch equals the width: one byte per pixel, rows back to back.
  return files::WriteBmp(path.c_str(), image.width, image.height, 8, image.pixels.data(), image.width,
                         platform::DisplayPalette().data(), error);
}

}  // namespace

bool WriteAssets(const std::string& directory, std::string* error) {
  const std::string prefix = directory.empty() ? std::string() : directory + "/";
  // A failure on the first file skips the second, so `error` keeps the first cause.
  return WriteIndexedBmp(prefix + "tiles.bmp", MakeTileSheet(), error) &&
         WriteIndexedBmp(prefix + "font.bmp", MakeFontSheet(), error);
}

}  // namespace tools
