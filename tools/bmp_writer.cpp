/*
 * Checks the request, builds the complete BMP file in memory and then puts it in place through a
 * temporary file and a rename. Until that rename succeeds, a file already at the path keeps its
 * old contents. Every refusal returns false and, if the caller gave a string, a reason.
 */
#include "bmp_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace tools {
namespace {

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kBiRgb = 0;
// With this value the header is followed by three colour masks, which say where red, green and
// blue sit in a 16-bit pixel.
constexpr std::uint32_t kBiBitfields = 3;
// 2835 pixels per metre is 72 dots per inch, the customary value.
constexpr std::uint32_t kPixelsPerMetre = 2835;

// A null `error` is allowed; the caller then learns only that the write failed.
void SetError(std::string* error, const char* path, const std::string& reason) {
  if (error != nullptr) *error = std::string("cannot write '") + path + "': " + reason;
}

void PutU16(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Least significant byte first whatever the host's byte order: 0x12345678 becomes 78 56 34 12.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  PutU16(out, value & 0xFFFF);
  PutU16(out, value >> 16);
}

// Writes all of the bytes, going on after short writes and interruptions.
bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      // The call was interrupted before it wrote anything, so the same bytes are tried again.
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

bool WriteBmp(const char* path, std::uint32_t width, std::uint32_t height, std::uint32_t bitsPerPixel,
              const std::uint8_t* pixels, std::uint32_t pitch, const platform::PaletteEntry* palette,
              std::string* error) {
  // Tested before everything else because the later messages quote the path.
  if (path == nullptr || *path == '\0') {
    if (error != nullptr) *error = "cannot write a BMP file without a name";
    return false;
  }
  if (bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32) {
    SetError(error, path, "unsupported depth of " + std::to_string(bitsPerPixel) + " bits per pixel");
    return false;
  }
  // The header holds width and height as signed 32-bit numbers.
  if (width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu) {
    SetError(error, path, "the picture must be between 1 and 2^31-1 pixels wide and high");
    return false;
  }
  if (pixels == nullptr) {
    SetError(error, path, "no pixels given");
    return false;
  }
  if (bitsPerPixel == 8 && palette == nullptr) {
    SetError(error, path, "an 8-bit picture needs a palette");
    return false;
  }
  // Widened first: 0x7FFFFFFF pixels of 4 bytes do not fit in 32 bits.
  const std::uint64_t rowBytes = static_cast<std::uint64_t>(width) * (bitsPerPixel / 8);
  if (pitch < rowBytes) {
    SetError(error, path, "the pitch is shorter than a row of pixels");
    return false;
  }
  // BMP rows are padded to a multiple of 4 bytes: 5 pixels at 24 bits take 15 bytes and are stored
  // as 16.
  const std::uint64_t storedRowBytes = (rowBytes + 3) / 4 * 4;
  std::uint32_t extraHeader = 0;  // the palette or the bit-field masks
  if (bitsPerPixel == 8) extraHeader = 256 * 4;
  if (bitsPerPixel == 16) extraHeader = 3 * 4;
  // 14 + 40 + 1024 = 1078 with a palette, 66 with masks, 54 with neither.
  const std::uint64_t pixelOffset = kFileHeaderSize + kInfoHeaderSize + extraHeader;
  // Cannot overflow: a row that passed the pitch test is at most 2^32 bytes when stored, and the
  // height is below 2^31.
  const std::uint64_t imageSize = storedRowBytes * height;
  const std::uint64_t fileSize = pixelOffset + imageSize;
  // The file header stores the size in 32 bits.
  if (fileSize > 0xFFFFFFFFu) {
    SetError(error, path, "the picture is too large for a BMP file");
    return false;
  }

  std::vector<std::uint8_t> file;
  file.reserve(static_cast<std::size_t>(fileSize));
  // BITMAPFILEHEADER.
  file.push_back('B');
  file.push_back('M');
  PutU32(file, static_cast<std::uint32_t>(fileSize));
  PutU32(file, 0);  // two reserved words
  PutU32(file, static_cast<std::uint32_t>(pixelOffset));
  // BITMAPINFOHEADER; a positive height means the rows are stored bottom-up.
  PutU32(file, kInfoHeaderSize);
  PutU32(file, width);
  PutU32(file, height);
  PutU16(file, 1);  // planes
  PutU16(file, bitsPerPixel);
  PutU32(file, bitsPerPixel == 16 ? kBiBitfields : kBiRgb);
  PutU32(file, static_cast<std::uint32_t>(imageSize));
  PutU32(file, kPixelsPerMetre);
  PutU32(file, kPixelsPerMetre);
  PutU32(file, bitsPerPixel == 8 ? 256 : 0);  // colours used
  PutU32(file, 0);                            // colours important: all
  if (bitsPerPixel == 8) {
    for (int i = 0; i < 256; ++i) {
      file.push_back(palette[i].blue);
      file.push_back(palette[i].green);
      file.push_back(palette[i].red);
      // Palette entries are four bytes, blue first, and the last one is reserved.
      file.push_back(0);
    }
  } else if (bitsPerPixel == 16) {
    PutU32(file, 0xF800);  // red
    PutU32(file, 0x07E0);  // green
    PutU32(file, 0x001F);  // blue
  }
  // The test comes before the decrement, so the unsigned counter runs from height - 1 down to 0
  // and the last row is stored first.
  for (std::uint32_t row = height; row-- > 0;) {
    const std::uint8_t* source = pixels + static_cast<std::size_t>(row) * pitch;
    file.insert(file.end(), source, source + rowBytes);
    file.resize(file.size() + static_cast<std::size_t>(storedRowBytes - rowBytes), 0);
  }

  // Placed beside the target so that the rename stays within one directory. mkstemp overwrites the
  // X's in place, hence the writable string.
  std::string temporary = std::string(path) + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) {
    SetError(error, path, std::string("cannot create a temporary file: ") + std::strerror(errno));
    return false;
  }
  // mkstemp makes the file accessible to its owner only, so the mode is widened here. The sync
  // comes before the rename so that the final name does not appear ahead of the data.
  bool written = WriteAll(fd, file.data(), file.size()) && ::fchmod(fd, 0644) == 0 && ::fsync(fd) == 0;
  // Kept at once, because close and unlink may change errno.
  int savedErrno = errno;
  // A failed close can mean lost data and counts as a failed write, but an earlier cause is the
  // one reported.
  if (::close(fd) != 0 && written) {
    written = false;
    savedErrno = errno;
  }
  if (written && ::rename(temporary.c_str(), path) != 0) {
    written = false;
    savedErrno = errno;
  }
  // Past this point the temporary file must not stay behind, whichever step failed.
  if (!written) {
    ::unlink(temporary.c_str());
    SetError(error, path, std::strerror(savedErrno));
    return false;
  }
  return true;
}

}  // namespace tools
