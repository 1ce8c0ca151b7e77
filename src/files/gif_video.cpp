#include "files/gif_video.h"

#include <gif_lib.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <utility>

#include "files/picture_checks.h"

namespace files {
namespace {

constexpr std::uint32_t kLargestSide = 65535;          // a GIF's sides are 16-bit numbers
constexpr std::uint64_t kMicrosecondsPerTick = 10000;  // its delays count centiseconds
constexpr std::uint64_t kShortestDelay = 2;            // browsers play shorter delays as 10
constexpr std::uint64_t kLongestDelay = 65535;         // a delay is a 16-bit number

// Pixels are compared eight at a time, as the bytes of a 64-bit word.
constexpr std::uint64_t kLowBytes = 0x0101010101010101;  // times a byte: the byte in every place
constexpr std::uint64_t kLowSevenBits = 0x7F7F7F7F7F7F7F7F;

std::uint64_t Load(const std::uint8_t* bytes) {
  std::uint64_t word = 0;
  std::memcpy(&word, bytes, 8);
  return word;
}

// 0xFF in each byte where the words differ, 0 where they are equal, whatever the byte order.
std::uint64_t DifferingBytes(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t differ = a ^ b;
  // The top bit of each byte set when any bit of the byte is, without carries between bytes.
  const std::uint64_t top = (((differ & kLowSevenBits) + kLowSevenBits) | differ) & ~kLowSevenBits;
  return (top >> 7) * 0xFF;
}

// A time in centiseconds, rounded to the nearest.
std::uint64_t Ticks(std::uint64_t microseconds) {
  return microseconds / kMicrosecondsPerTick +
         (microseconds % kMicrosecondsPerTick >= kMicrosecondsPerTick / 2 ? 1 : 0);
}

// The position of the first byte where `a` and `b` differ, or `size` when none does; eight bytes
// at a time.
std::uint32_t FirstDifference(const std::uint8_t* a, const std::uint8_t* b, std::uint32_t size) {
  std::uint32_t at = 0;
  for (; at + 8 <= size; at += 8) {
    if (const std::uint64_t differ = Load(a + at) ^ Load(b + at); differ != 0) {
      if constexpr (std::endian::native == std::endian::little) return at + std::countr_zero(differ) / 8;
      return at + std::countl_zero(differ) / 8;
    }
  }
  while (at < size && a[at] == b[at]) ++at;
  return at;
}

// One past the last byte where `a` and `b` differ, or 0 when none does.
std::uint32_t LastDifferenceEnd(const std::uint8_t* a, const std::uint8_t* b, std::uint32_t size) {
  std::uint32_t end = size;
  for (; end >= 8; end -= 8) {
    if (const std::uint64_t differ = Load(a + end - 8) ^ Load(b + end - 8); differ != 0) {
      if constexpr (std::endian::native == std::endian::little) return end - std::countl_zero(differ) / 8;
      return end - std::countr_zero(differ) / 8;
    }
  }
  while (end > 0 && a[end - 1] == b[end - 1]) --end;
  return end;
}

}  // namespace

GifVideo::~GifVideo() { Close(); }

bool GifVideo::Open(const std::string& path, std::uint32_t screenWidth, std::uint32_t screenHeight,
                    const platform::PaletteEntry* palette, std::string* error) {
  Close();
  path_ = path;
  if (path.empty()) {
    if (error != nullptr) *error = "cannot write a GIF file without a name";
    return false;
  }
  if (screenWidth == 0 || screenHeight == 0 || screenWidth > kLargestSide || screenHeight > kLargestSide) {
    SetWriteError(error, path.c_str(), "a GIF's screen must be between 1 and 65535 pixels wide and high");
    return false;
  }
  if (palette == nullptr) {
    SetWriteError(error, path.c_str(), "no palette given");
    return false;
  }
  const std::size_t pixels = std::size_t{screenWidth} * screenHeight;
  try {
    pending_.assign(pixels, 0);
    shown_.assign(pixels, 0);
    row_.assign(screenWidth, 0);
  } catch (const std::bad_alloc&) {
    SetWriteError(error, path.c_str(), "out of memory for two pictures of the screen's size");
    return false;
  }
  width_ = screenWidth;
  height_ = screenHeight;
  hasPending_ = false;
  hasShown_ = false;
  writeFailed_ = false;
  framesWritten_ = 0;
  bytesWritten_ = 0;

  file_.emplace();
  if (!file_->Open(path.c_str(), error)) {
    file_.reset();
    return false;
  }
  int gifError = E_GIF_SUCCEEDED;
  gif_ = EGifOpen(this, &GifVideo::WriteBytes, &gifError);
  if (gif_ == nullptr) return Fail(error, gifError);
  EGifSetGifVersion(gif_, true);  // for the graphic control and application blocks
  GifColorType colours[256];
  for (int i = 0; i < 256; ++i) colours[i] = {palette[i].red, palette[i].green, palette[i].blue};
  ColorMapObject* map = GifMakeMapObject(256, colours);
  if (map == nullptr) return Fail(error, E_GIF_ERR_NOT_ENOUGH_MEM);
  const int put = EGifPutScreenDesc(gif_, static_cast<int>(width_), static_cast<int>(height_), 8, 0, map);
  GifFreeMapObject(map);
  if (put != GIF_OK) return Fail(error, gif_->Error);
  // The application block that browsers read as "loop forever" (a loop count of 0).
  static constexpr unsigned char kLoopName[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
  static constexpr unsigned char kLoopForever[] = {1, 0, 0};
  if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
      EGifPutExtensionBlock(gif_, sizeof kLoopName, kLoopName) != GIF_OK ||
      EGifPutExtensionBlock(gif_, sizeof kLoopForever, kLoopForever) != GIF_OK ||
      EGifPutExtensionTrailer(gif_) != GIF_OK) {
    return Fail(error, gif_->Error);
  }
  return true;
}

bool GifVideo::AddFrame(const std::uint8_t* pixels, std::uint32_t pitch, std::uint32_t width,
                        std::uint32_t height, std::uint64_t shownAtMicroseconds, std::string* error) {
  if (gif_ == nullptr) {
    if (error != nullptr) *error = "no GIF video is open";
    return false;
  }
  const bool empty = width == 0 || height == 0;
  if (!empty && (pixels == nullptr || pitch < width)) {
    SetWriteError(error, path_.c_str(),
                  pixels == nullptr ? "a frame without pixels" : "a frame's pitch is shorter than its row");
    return false;
  }
  if (!hasPending_) {
    origin_ = shownAtMicroseconds;
    latest_ = shownAtMicroseconds;
    pendingStart_ = 0;
  } else {
    latest_ = std::max(latest_, shownAtMicroseconds);
    // The waiting picture is written once it would be shown long enough; until then each new
    // picture takes its place.
    const std::uint64_t now = Ticks(latest_ - origin_);
    if (now >= pendingStart_ + kShortestDelay) {
      if (!WritePending(now - pendingStart_, error)) return false;
      pendingStart_ = now;
    }
  }
  const std::uint32_t rows = empty ? 0 : std::min(height, height_);
  const std::uint32_t columns = empty ? 0 : std::min(width, width_);
  for (std::uint32_t y = 0; y < rows; ++y) {
    std::uint8_t* target = pending_.data() + std::size_t{y} * width_;
    std::memcpy(target, pixels + std::size_t{y} * pitch, columns);
    std::memset(target + columns, 0, width_ - columns);
  }
  std::memset(pending_.data() + std::size_t{rows} * width_, 0, std::size_t{height_ - rows} * width_);
  hasPending_ = true;
  return true;
}

bool GifVideo::Finish(std::uint64_t endMicroseconds, std::string* error) {
  if (gif_ == nullptr) {
    if (error != nullptr) *error = "no GIF video is open";
    return false;
  }
  if (!hasPending_) {
    SetWriteError(error, path_.c_str(), "the video has no frame");
    Close();
    return false;
  }
  const std::uint64_t end = Ticks(std::max(latest_, endMicroseconds) - origin_);
  const std::uint64_t shown = end > pendingStart_ ? end - pendingStart_ : 0;
  if (!WritePending(std::max(shown, kShortestDelay), error)) return false;
  // Closing writes the trailer; a failure to write it, as any earlier one, is the commit's to report.
  EGifCloseFile(gif_, nullptr);
  gif_ = nullptr;
  const bool committed = file_->Commit(error);
  Close();
  return committed;
}

int GifVideo::WriteBytes(GifFileType* gif, const unsigned char* bytes, int size) {
  auto* video = static_cast<GifVideo*>(gif->UserData);
  if (size < 0 || !video->file_->Write(bytes, static_cast<std::size_t>(size))) {
    video->writeFailed_ = true;
    return 0;
  }
  video->bytesWritten_ += static_cast<std::uint64_t>(size);
  return size;
}

bool GifVideo::WritePending(std::uint64_t delay, std::string* error) {
  Rectangle area{0, 0, width_, height_};
  int transparent = NO_TRANSPARENT_COLOR;
  // The first picture covers the whole screen, which a viewer may start transparent, not black.
  if (hasShown_) {
    area = ChangedArea();
    // An image holds one pixel at least; an unchanged one here.
    if (area.width == 0) area = {0, 0, 1, 1};
    transparent = UnusedIndex(area);
  }
  std::uint64_t shown = delay;
  // The delay as it fits a GIF: what is over goes to images of one unchanged pixel that follow,
  // none of them shorter than the shortest delay.
  const auto Next = [&shown] {
    const std::uint64_t part =
        shown > kLongestDelay ? std::min(kLongestDelay, shown - kShortestDelay) : shown;
    shown -= part;
    return part;
  };
  if (!WriteImage(area, transparent, Next())) return Fail(error, gif_->Error);
  while (shown > 0) {
    row_[0] = 0;
    if (!WriteControl(0, Next()) || EGifPutImageDesc(gif_, 0, 0, 1, 1, false, nullptr) != GIF_OK ||
        EGifPutLine(gif_, row_.data(), 1) != GIF_OK) {
      return Fail(error, gif_->Error);
    }
    ++framesWritten_;
  }
  std::swap(pending_, shown_);
  hasShown_ = true;
  return true;
}

GifVideo::Rectangle GifVideo::ChangedArea() const {
  const auto Row = [this](const std::vector<std::uint8_t>& picture, std::uint32_t y) {
    return picture.data() + std::size_t{y} * width_;
  };
  std::uint32_t top = 0;
  while (top < height_ && std::memcmp(Row(pending_, top), Row(shown_, top), width_) == 0) ++top;
  if (top == height_) return {};
  std::uint32_t bottom = height_;
  while (std::memcmp(Row(pending_, bottom - 1), Row(shown_, bottom - 1), width_) == 0) --bottom;
  std::uint32_t left = width_;
  std::uint32_t right = 0;
  for (std::uint32_t y = top; y < bottom; ++y) {
    const std::uint8_t* now = Row(pending_, y);
    const std::uint8_t* before = Row(shown_, y);
    // Only what lies outside the columns found so far is looked at.
    left = FirstDifference(now, before, left);
    if (right < width_) {
      const std::uint32_t end = right + LastDifferenceEnd(now + right, before + right, width_ - right);
      right = std::max(right, end);
    }
  }
  return {left, top, right - left, bottom - top};
}

int GifVideo::UnusedIndex(const Rectangle& area) const {
  bool used[256] = {};
  for (std::uint32_t y = area.top; y < area.top + area.height; ++y) {
    const std::uint8_t* now = pending_.data() + std::size_t{y} * width_ + area.left;
    const std::uint8_t* before = shown_.data() + std::size_t{y} * width_ + area.left;
    // Eight pixels at a time; most of them, the sky's, have not changed.
    std::uint32_t x = 0;
    for (; x + 8 <= area.width; x += 8) {
      if (DifferingBytes(Load(now + x), Load(before + x)) == 0) continue;
      for (std::uint32_t at = x; at < x + 8; ++at) {
        if (now[at] != before[at]) used[now[at]] = true;
      }
    }
    for (; x < area.width; ++x) {
      if (now[x] != before[x]) used[now[x]] = true;
    }
  }
  const bool* unused = std::find(std::begin(used), std::end(used), false);
  return unused == std::end(used) ? NO_TRANSPARENT_COLOR : static_cast<int>(unused - std::begin(used));
}

bool GifVideo::WriteImage(const Rectangle& area, int transparent, std::uint64_t delay) {
  if (!WriteControl(transparent, delay) ||
      EGifPutImageDesc(gif_, static_cast<int>(area.left), static_cast<int>(area.top),
                       static_cast<int>(area.width), static_cast<int>(area.height), false,
                       nullptr) != GIF_OK) {
    return false;
  }
  const auto key = static_cast<std::uint8_t>(transparent);
  const std::uint64_t keys = kLowBytes * key;
  for (std::uint32_t y = area.top; y < area.top + area.height; ++y) {
    const std::uint8_t* now = pending_.data() + std::size_t{y} * width_ + area.left;
    const std::uint8_t* before = shown_.data() + std::size_t{y} * width_ + area.left;
    // giflib may change the line it is given, so it always gets a copy.
    if (transparent == NO_TRANSPARENT_COLOR) {
      std::memcpy(row_.data(), now, area.width);
    } else {
      // Eight pixels at a time: those equal to the shown ones become the key.
      std::uint32_t x = 0;
      for (; x + 8 <= area.width; x += 8) {
        const std::uint64_t same = ~DifferingBytes(Load(now + x), Load(before + x));
        const std::uint64_t mixed = (Load(now + x) & ~same) | (keys & same);
        std::memcpy(row_.data() + x, &mixed, 8);
      }
      for (; x < area.width; ++x) row_[x] = now[x] == before[x] ? key : now[x];
    }
    if (EGifPutLine(gif_, row_.data(), static_cast<int>(area.width)) != GIF_OK) return false;
  }
  ++framesWritten_;
  return true;
}

bool GifVideo::WriteControl(int transparent, std::uint64_t delay) {
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  control.DelayTime = static_cast<int>(delay);
  control.TransparentColor = transparent;
  GifByteType block[4] = {};
  const std::size_t size = EGifGCBToExtension(&control, block);
  return EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(size), block) == GIF_OK;
}

bool GifVideo::Fail(std::string* error, int gifError) {
  const bool writeFailed = writeFailed_;
  if (gif_ != nullptr) {
    EGifCloseFile(gif_, nullptr);
    gif_ = nullptr;
  }
  // A failed write's own reason (a full disk, a size limit) is what the commit reports.
  if (writeFailed && file_.has_value()) {
    file_->Commit(error);
  } else {
    const char* reason = GifErrorString(gifError);
    SetWriteError(error, path_.c_str(), reason != nullptr ? reason : "the GIF encoder failed");
  }
  Close();
  return false;
}

void GifVideo::Close() {
  if (gif_ != nullptr) {
    EGifCloseFile(gif_, nullptr);
    gif_ = nullptr;
  }
  file_.reset();
  hasPending_ = false;
  hasShown_ = false;
}

}  // namespace files
