#include "programs/quorvane3-capture/progress_line.h"

#include <sys/ioctl.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "support/program_identity.h"

namespace capture {
namespace {

constexpr std::uint64_t kSecond = 1'000'000'000;
// A run that ends sooner shows nothing.
constexpr std::uint64_t kFirstDraw = kSecond;
constexpr std::uint64_t kBetweenDraws = kSecond / 4;
// The clock is read about this often: the stride of passes between two reads doubles while they
// come sooner, up to kLongestStride, and falls back to 1 as soon as they come much later, so that
// a run whose passes grow slow (a large resize) still has its line redrawn.
constexpr std::uint64_t kBetweenLooks = kSecond / 40;
constexpr std::uint64_t kLongestStride = 64;

// The columns that the line may take: one fewer than the terminal has, so that it never wraps.
std::size_t Columns(int descriptor) {
  winsize size{};
  if (ioctl(descriptor, TIOCGWINSZ, &size) == 0 && size.ws_col > 1) return size.ws_col - 1u;
  return 79;
}

}  // namespace

std::uint64_t ProgressLine::MonotonicNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * kSecond + static_cast<std::uint64_t>(now.tv_nsec);
}

ProgressLine::ProgressLine(int descriptor, Clock clock)
    : descriptor_(descriptor), clock_(clock), terminal_(isatty(descriptor) == 1) {}

void ProgressLine::Start(std::uint64_t totalPasses) {
  Finish();
  if (!terminal_) return;
  total_ = totalPasses;
  start_ = clock_();
  lastLook_ = start_;
  nextDraw_ = start_ + kFirstDraw;
  stride_ = 1;
  nextLook_ = 1;
}

void ProgressLine::Look(std::uint64_t done) {
  const std::uint64_t now = clock_();
  const std::uint64_t since = now - lastLook_;
  lastLook_ = now;
  if (since < kBetweenLooks / 2) {
    stride_ = std::min(stride_ * 2, kLongestStride);
  } else if (since > kBetweenLooks * 2) {
    stride_ = 1;
  }
  nextLook_ = done + stride_;
  if (now < nextDraw_) return;
  nextDraw_ = now + kBetweenDraws;
  Draw(std::min(done, total_), now);
}

void ProgressLine::Draw(std::uint64_t done, std::uint64_t now) {
  // At least a second has gone by since the start.
  const double perSecond = static_cast<double>(done) / (static_cast<double>(now - start_) / kSecond);
  char left[48] = "?";
  if (done > 0) {
    const auto seconds = static_cast<std::uint64_t>(static_cast<double>(total_ - done) / perSecond + 0.5);
    if (seconds >= 3600) {
      std::snprintf(left, sizeof left, "%" PRIu64 ":%02" PRIu64 ":%02" PRIu64, seconds / 3600,
                    seconds / 60 % 60, seconds % 60);
    } else {
      std::snprintf(left, sizeof left, "%" PRIu64 ":%02" PRIu64, seconds / 60, seconds % 60);
    }
  }
  char* text = buffer_ + 1;
  // Slow runs show a tenth of a pass per second, where a whole number would say 0.
  const int written = std::snprintf(
      text, kLongestLine + 1, QUORVANE_CAPTURE_NAME ": %" PRIu64 " of %" PRIu64 " passes, %.*f fps, %s left",
      done, total_, perSecond < 10 ? 1 : 0, perSecond, left);
  if (written < 0) return;
  const std::size_t size = std::min({static_cast<std::size_t>(written), kLongestLine, Columns(descriptor_)});
  // Spaces over what is left of a longer line drawn before.
  if (shown_ > size) std::memset(text + size, ' ', shown_ - size);
  buffer_[0] = '\r';
  const std::size_t drawn = std::max(size, shown_);
  shown_ = drawn;
  Write(buffer_, 1 + drawn);
}

void ProgressLine::Finish() {
  nextLook_ = kNever;
  if (shown_ == 0) return;
  buffer_[0] = '\r';
  std::memset(buffer_ + 1, ' ', shown_);
  buffer_[1 + shown_] = '\r';
  const std::size_t size = shown_ + 2;
  shown_ = 0;
  Write(buffer_, size);
}

void ProgressLine::Write(const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(descriptor_, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      // A terminal that takes no more (gone, or not waited for) gets no more.
      terminal_ = false;
      nextLook_ = kNever;
      shown_ = 0;
      return;
    }
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
}

}  // namespace capture
