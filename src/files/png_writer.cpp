#include "files/png_writer.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

#include "files/output_file.h"
#include "files/picture_checks.h"
#include "platform/pixels/pixel_format.h"

namespace files {
namespace {

// Everything the encoding needs, trivially destructible: libpng reports errors by a long jump
// back into Encode, which must not skip any destructor.
struct PngJob {
  png_structp png = nullptr;
  png_infop info = nullptr;
  OutputFile* file = nullptr;
  const std::uint8_t* pixels = nullptr;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t bitsPerPixel = 0;
  std::uint32_t pitch = 0;
  const platform::PaletteEntry* palette = nullptr;
  std::uint8_t* row = nullptr;  // one row of 8-bit RGB, for the 16-bit pictures
  bool writeFailed = false;
  char message[160] = {};
};

void OnError(png_structp png, png_const_charp message) {
  auto* job = static_cast<PngJob*>(png_get_error_ptr(png));
  std::snprintf(job->message, sizeof job->message, "%s", message);
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void OnWrite(png_structp png, png_bytep data, png_size_t size) {
  auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
  if (!job->file->Write(data, size)) {
    job->writeFailed = true;
    png_error(png, "write failed");
  }
}

void OnFlush(png_structp) {}

// Writes the header, the palette and the rows. False after an error of libpng or of a write.
bool Encode(PngJob* job) {
  png_structp png = job->png;
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, job, &OnWrite, &OnFlush);
  const int colourType = job->bitsPerPixel == 8 ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB;
  png_set_IHDR(png, job->info, job->width, job->height, 8, colourType, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (job->bitsPerPixel == 8) {
    png_color colours[256];
    for (int i = 0; i < 256; ++i)
      colours[i] = {job->palette[i].red, job->palette[i].green, job->palette[i].blue};
    png_set_PLTE(png, job->info, colours, 256);
  }
  png_write_info(png, job->info);
  // The 24- and 32-bit rows are stored blue first; the fourth byte of a 32-bit pixel is dropped.
  if (job->bitsPerPixel == 24 || job->bitsPerPixel == 32) png_set_bgr(png);
  if (job->bitsPerPixel == 32) png_set_filler(png, 0, PNG_FILLER_AFTER);
  for (std::uint32_t y = 0; y < job->height; ++y) {
    const std::uint8_t* source = job->pixels + static_cast<std::size_t>(y) * job->pitch;
    if (job->bitsPerPixel == 16) {
      // Each pixel in the colour that the window shows for it.
      for (std::uint32_t x = 0; x < job->width; ++x) {
        const std::uint32_t rgb = platform::LoadPixel(source + 2 * std::size_t{x}, 16);
        job->row[3 * x] = static_cast<std::uint8_t>(rgb >> 16);
        job->row[3 * x + 1] = static_cast<std::uint8_t>(rgb >> 8);
        job->row[3 * x + 2] = static_cast<std::uint8_t>(rgb);
      }
      source = job->row;
    }
    png_write_row(png, source);
  }
  png_write_end(png, nullptr);
  return true;
}

// Writes the picture; `existing` says what becomes of a file that holds the name.
bool WritePicture(const char* path, std::uint32_t width, std::uint32_t height, std::uint32_t bitsPerPixel,
                  const std::uint8_t* pixels, std::uint32_t pitch, const platform::PaletteEntry* palette,
                  std::string* error, Existing existing) {
  if (!CheckPicture("PNG", path, width, height, bitsPerPixel, pixels, pitch, palette, error)) return false;

  OutputFile file;
  if (!file.Open(path, error, existing)) return false;
  std::vector<std::uint8_t> row(bitsPerPixel == 16 ? static_cast<std::size_t>(width) * 3 : 0);
  PngJob job;
  job.file = &file;
  job.pixels = pixels;
  job.width = width;
  job.height = height;
  job.bitsPerPixel = bitsPerPixel;
  job.pitch = pitch;
  job.palette = palette;
  job.row = row.data();
  job.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &job, &OnError, &OnWarning);
  if (job.png != nullptr) job.info = png_create_info_struct(job.png);
  const bool encoded = job.info != nullptr && Encode(&job);
  png_destroy_write_struct(&job.png, &job.info);
  if (encoded || job.writeFailed) return file.Commit(error);  // a failed write is reported by Commit
  SetWriteError(error, path, job.message[0] == '\0' ? "out of memory" : job.message);
  return false;
}

}  // namespace

bool WritePng(const char* path, std::uint32_t width, std::uint32_t height, std::uint32_t bitsPerPixel,
              const std::uint8_t* pixels, std::uint32_t pitch, const platform::PaletteEntry* palette,
              std::string* error) {
  return WritePicture(path, width, height, bitsPerPixel, pixels, pitch, palette, error, Existing::kReplace);
}

bool WriteNewPng(const char* path, std::uint32_t width, std::uint32_t height, std::uint32_t bitsPerPixel,
                 const std::uint8_t* pixels, std::uint32_t pitch, const platform::PaletteEntry* palette,
                 std::string* error) {
  return WritePicture(path, width, height, bitsPerPixel, pixels, pitch, palette, error, Existing::kKeep);
}

}  // namespace files
