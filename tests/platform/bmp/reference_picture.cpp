/*
 * Decodes a PNG through libpng into packed 32-bit pixels with alpha in the top byte. The path runs
 * from opening the file, through a header step that sets up conversion to four bytes per pixel, to
 * an image step that fills one contiguous byte buffer, which is then repacked. The header step
 * must come first, because the buffer is sized from the dimensions it returns. The caller's
 * picture is written only after the whole image has been read, so a failure leaves it as it was.
 */
#include "reference_picture.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>

namespace platform::testing {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// libpng reports errors by longjmp, so the two steps that call it hold no object with a destructor.
bool ReadHeader(png_structp png, png_infop info, std::FILE* file, png_uint_32* width, png_uint_32* height) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, file);
  png_read_info(png, info);
  // Everything to 8-bit RGBA: palettes and low bit depths expanded, tRNS made alpha, grey made
  // RGB, 16-bit channels rounded to 8 bits, and opaque alpha added where there is none.
  png_set_expand(png);
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  // Applies the conversions requested above to the info struct; without it the row size checked
  // below would still describe the stored format.
  png_read_update_info(png, info);
  *width = png_get_image_width(png, info);
  *height = png_get_image_height(png, info);
  // The caller lays out rows of width * 4 bytes, so a picture 3 pixels wide must report 12; a
  // larger row would make libpng write past its slot.
  return png_get_rowbytes(png, info) == std::size_t{*width} * 4;
}

bool ReadImage(png_structp png, png_bytepp rows) {
  // Armed again because the jump point set in ReadHeader died when that function returned.
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  return true;
}

struct PngReader {
  png_structp png = nullptr;
  png_infop info = nullptr;
  PngReader() {
    png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png != nullptr) info = png_create_info_struct(png);
  }
  ~PngReader() { png_destroy_read_struct(&png, &info, nullptr); }
  PngReader(const PngReader&) = delete;
  PngReader& operator=(const PngReader&) = delete;
};

bool ReadRows(std::FILE* file, ReferencePicture* picture, std::vector<std::uint8_t>* rgba) {
  PngReader reader;
  // A null info covers both failures, since it is created only once png exists.
  if (reader.info == nullptr) return false;
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  if (!ReadHeader(reader.png, reader.info, file, &width, &height)) return false;
  rgba->assign(std::size_t{width} * height * 4, 0);
  std::vector<png_bytep> rows(height);
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = rgba->data() + std::size_t{y} * width * 4;
  if (!ReadImage(reader.png, rows.data())) return false;
  picture->width = width;
  picture->height = height;
  return true;
}

}  // namespace

bool ReadReferencePicture(const std::string& path, ReferencePicture* picture, std::string* reason) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    *reason = "cannot open " + path;
    return false;
  }
  std::vector<std::uint8_t> rgba;
  if (!ReadRows(file.get(), picture, &rgba)) {
    *reason = "cannot read " + path + " as PNG";
    return false;
  }
  picture->pixels.resize(rgba.size() / 4);
  for (std::size_t i = 0; i < picture->pixels.size(); ++i) {
    const std::uint8_t* p = rgba.data() + 4 * i;
    // Bytes 10 20 30 FF (hex) become 0xFF102030. Widening to unsigned first keeps an alpha of 0x80
    // or more from overflowing a signed int when shifted by 24.
    picture->pixels[i] =
        std::uint32_t{p[3]} << 24 | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
  }
  return true;
}

}  // namespace platform::testing
