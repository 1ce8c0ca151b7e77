#include "programs/quorvane3-capture/progress_line.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "support/program_identity.h"
#include "support/regular_file.h"
#include "support/signal_handling.h"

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

// The line on a terminal as the signal handler sees it: where it is and how many columns it takes
// (0 when none is shown), and the blanks that wipe it.
volatile std::sig_atomic_t g_shownDescriptor = -1;
volatile std::sig_atomic_t g_shownColumns = 0;
char g_blanks[256];

// SIGINT and SIGTERM end the tool: the line shown is wiped first, so that the shell's prompt starts
// on a clean line; the signal then goes on as it would have (support/signal_handling.h). Only
// calls that are safe in a signal handler.
void WipeOnSignal(int signal) {
  if (signal != SIGINT && signal != SIGTERM) return;
  const std::sig_atomic_t shown = g_shownColumns;
  const std::sig_atomic_t columns = std::min(shown, static_cast<std::sig_atomic_t>(sizeof g_blanks - 2));
  if (columns <= 0) return;
  g_shownColumns = 0;
  const int descriptor = g_shownDescriptor;
  g_blanks[0] = '\r';
  g_blanks[columns + 1] = '\r';
  [[maybe_unused]] const ssize_t written =
      ::write(descriptor, g_blanks, static_cast<std::size_t>(columns) + 2);
}

void WipeOnSignals() {
  std::memset(g_blanks, ' ', sizeof g_blanks);
  support::AddCleanUpOnSignal(&WipeOnSignal);
}

// Appends the text to the line when the whole of it fits in `columns`.
bool Fits(std::string_view text, std::size_t columns, std::string_view* line, char* buffer) {
  if (line->size() + text.size() > columns) return false;
  std::memcpy(buffer + line->size(), text.data(), text.size());
  *line = std::string_view(buffer, line->size() + text.size());
  return true;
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
  WipeOnSignals();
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
  // The line's fields; a narrow terminal gets the most of them that fit, whole, in this order of
  // giving way: the speed, the program's name, the time left, the word "passes".
  char passes[48];
  char speed[48];
  char time[64];
  std::snprintf(passes, sizeof passes, "%" PRIu64 " of %" PRIu64, done, total_);
  // Slow runs show a tenth of a pass per second, where a whole number would say 0.
  std::snprintf(speed, sizeof speed, ", %.*f fps", perSecond < 10 ? 1 : 0, perSecond);
  std::snprintf(time, sizeof time, ", %s left", left);
  constexpr std::string_view kName = QUORVANE_CAPTURE_NAME ": ";
  constexpr std::string_view kPasses = " passes";
  struct Shape {
    bool name, word, speed, time;
  };
  static constexpr Shape kShapes[] = {{true, true, true, true},
                                      {true, true, false, true},
                                      {false, true, false, true},
                                      {false, true, false, false},
                                      {false, false, false, false}};
  char* text = buffer_ + 1;
  const std::size_t columns = std::min(kLongestLine, Columns(descriptor_));
  std::size_t size = 0;  // none fits: nothing is shown
  for (const Shape& shape : kShapes) {
    std::string_view line;
    if ((!shape.name || Fits(kName, columns, &line, text)) && Fits(passes, columns, &line, text) &&
        (!shape.word || Fits(kPasses, columns, &line, text)) &&
        (!shape.speed || Fits(speed, columns, &line, text)) &&
        (!shape.time || Fits(time, columns, &line, text))) {
      size = line.size();
      break;
    }
  }
  // Spaces over what is left of a longer line drawn before.
  if (shown_ > size) std::memset(text + size, ' ', shown_ - size);
  buffer_[0] = '\r';
  const std::size_t drawn = std::max(size, shown_);
  if (drawn == 0) return;
  Shown(drawn);
  Write(buffer_, 1 + drawn);
}

void ProgressLine::Shown(std::size_t columns) {
  shown_ = columns;
  g_shownDescriptor = descriptor_;
  g_shownColumns = static_cast<std::sig_atomic_t>(columns);
}

void ProgressLine::Finish() {
  nextLook_ = kNever;
  if (shown_ == 0) return;
  buffer_[0] = '\r';
  std::memset(buffer_ + 1, ' ', shown_);
  buffer_[1 + shown_] = '\r';
  const std::size_t size = shown_ + 2;
  // Wiped again by a signal that comes meanwhile.
  Write(buffer_, size);
  Shown(0);
}

void ProgressLine::Write(const char* bytes, std::size_t size) {
  if (support::WriteAll(descriptor_, bytes, size)) return;
  // A terminal that takes no more (gone, or not waited for) gets no more.
  terminal_ = false;
  nextLook_ = kNever;
  Shown(0);
}

}  // namespace capture
