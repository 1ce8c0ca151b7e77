#include "png_pixels.h"

#include <png.h>

#include <bit>

namespace tools_testing {

bool ReadPngPixels(const std::string& path, PngPixels* picture, std::string* reason) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
    *reason = image.message;
    return false;
  }
  // Bytes B, G, R, A: on a little-endian machine each pixel reads as 0xAARRGGBB.
  static_assert(std::endian::native == std::endian::little);
  image.format = PNG_FORMAT_BGRA;
  picture->width = image.width;
  picture->height = image.height;
  picture->pixels.assign(static_cast<std::size_t>(image.width) * image.height, 0);
  if (png_image_finish_read(&image, nullptr, picture->pixels.data(), 0, nullptr) == 0) {
    *reason = image.message;
    png_image_free(&image);
    return false;
  }
  return true;
}

}  // namespace tools_testing
