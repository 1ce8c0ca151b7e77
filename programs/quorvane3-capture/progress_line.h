#pragma once
// The capture tool's progress line. On a terminal, a run that lasts over a second shows one line:
// the passes done of all, the passes per second and the time left, redrawn in place at most four
// times a second and wiped at the end, so that whatever is printed next starts on a clean line. A
// terminal too narrow for the whole line gets the fields that fit, each whole. A SIGINT or SIGTERM
// that ends the process wipes the line first, in the signal's handler. When the descriptor is not
// a terminal, nothing is ever written to it.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <limits>

namespace capture {

class ProgressLine {
 public:
  // Nanoseconds on a clock that never goes back.
  using Clock = std::uint64_t (*)();
  static std::uint64_t MonotonicNanoseconds();

  explicit ProgressLine(int descriptor = STDERR_FILENO, Clock clock = &MonotonicNanoseconds);
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;
  ~ProgressLine() { Finish(); }

  // A run of `totalPasses` passes begins now.
  void Start(std::uint64_t totalPasses);

  // `done` passes of the run are over. Cheap: the clock is read only every few passes, fewer the
  // faster they go.
  void Pass(std::uint64_t done) {
    if (done >= nextLook_) Look(done);
  }

  // The run is over: the line, when shown, is wiped. Call it before anything else is printed on
  // the same terminal, an error among them. Nothing is shown after it until the next Start.
  void Finish();

 private:
  void Look(std::uint64_t done);
  void Draw(std::uint64_t done, std::uint64_t now);
  // The line now takes `columns` on the terminal, as the signal handler is told too.
  void Shown(std::size_t columns);
  // Writes the bytes whole, or gives up on the line for good.
  void Write(const char* bytes, std::size_t size);

  static constexpr std::uint64_t kNever = std::numeric_limits<std::uint64_t>::max();
  // The longest line, and the room for it with the carriage return and the spaces that wipe a
  // longer one drawn before.
  static constexpr std::size_t kLongestLine = 159;

  int descriptor_;
  Clock clock_;
  bool terminal_;
  std::uint64_t total_ = 0;
  std::uint64_t start_ = 0;          // when the run began, on the clock
  std::uint64_t lastLook_ = 0;       // when the clock was read last
  std::uint64_t nextDraw_ = 0;       // the line is drawn at the first look from then on
  std::uint64_t nextLook_ = kNever;  // the clock is read when this many passes are done
  std::uint64_t stride_ = 1;         // passes from one look to the next
  std::size_t shown_ = 0;            // the characters on the terminal's line, 0 when none
  char buffer_[1 + kLongestLine + 1];
};

}  // namespace capture
