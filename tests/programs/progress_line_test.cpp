// The capture tool's progress line on a pseudo-terminal, over a clock that the test moves, so that
// a run of minutes takes none: what a terminal shows during the run and after it.
#include "programs/quorvane3-capture/progress_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "text_pattern.h"

namespace {

constexpr std::uint64_t kMillisecond = 1'000'000;

std::uint64_t g_now = 0;
std::uint64_t FakeClock() { return g_now; }

// One line of a terminal: what it shows and where its cursor is.
struct TerminalLine {
  std::string cells;
  std::size_t column = 0;
  int carriageReturns = 0;
  bool newline = false;

  void Feed(const std::string& bytes) {
    for (const char c : bytes) {
      if (c == '\r') {
        column = 0;
        ++carriageReturns;
      } else if (c == '\n') {
        newline = true;
      } else {
        if (column == cells.size()) cells += ' ';
        cells[column++] = c;
      }
    }
  }

  // What the line shows, without the blanks at its end.
  std::string Shown() const { return cells.substr(0, cells.find_last_not_of(' ') + 1); }
};

// A pseudo-terminal in raw mode: the progress line writes on its terminal side, the test reads on
// the other.
class ProgressLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_now = 1000 * kMillisecond;
    ASSERT_EQ(openpty(&reader_, &terminal_, nullptr, nullptr, nullptr), 0);
    termios mode{};
    ASSERT_EQ(tcgetattr(terminal_, &mode), 0);
    cfmakeraw(&mode);
    ASSERT_EQ(tcsetattr(terminal_, TCSANOW, &mode), 0);
  }

  void TearDown() override {
    if (terminal_ >= 0) close(terminal_);
    if (reader_ >= 0) close(reader_);
  }

  // Everything written on the terminal side so far: a marker is written after it, and the bytes
  // are read up to the marker, under a watchdog that fails only if they never come.
  std::string Drain() {
    constexpr char kMarker = '\x01';
    EXPECT_EQ(write(terminal_, &kMarker, 1), 1);
    std::string bytes;
    for (;;) {
      pollfd ready{.fd = reader_, .events = POLLIN, .revents = 0};
      if (poll(&ready, 1, 30'000) != 1) {
        ADD_FAILURE() << "the terminal's bytes never came";
        return bytes;
      }
      char c = 0;
      if (read(reader_, &c, 1) != 1) {
        ADD_FAILURE() << "the terminal could not be read";
        return bytes;
      }
      if (c == kMarker) return bytes;
      bytes += c;
    }
  }

  // Runs passes `first` to `last`, each taking `passTime` on the clock, and feeds what the terminal
  // gets to the screen every hundred passes, so that it never fills up.
  void RunPasses(capture::ProgressLine* line, std::uint64_t first, std::uint64_t last, std::uint64_t passTime,
                 TerminalLine* screen) {
    for (std::uint64_t done = first; done <= last; ++done) {
      g_now += passTime;
      line->Pass(done);
      if (done % 100 == 0 || done == last) screen->Feed(Drain());
    }
  }

  int reader_ = -1;
  int terminal_ = -1;
};

const test_support::TextPattern kLineForm(
    "quorvane3-capture: ([0-9]+) of ([0-9]+) passes, ([0-9.]+) fps, ([0-9]+:[0-9][0-9](:[0-9][0-9])?) left");

TEST_F(ProgressLineTest, ALongRunShowsOneLineRedrawnInPlaceAndWipedAtTheEnd) {
  TerminalLine screen;
  capture::ProgressLine line(terminal_, &FakeClock);
  line.Start(2000);
  RunPasses(&line, 1, 1000, 5 * kMillisecond, &screen);  // 200 passes a second for 5 seconds
  std::vector<std::string> parts;
  const std::string shown = screen.Shown();
  ASSERT_TRUE(kLineForm.Matches(shown, &parts)) << shown;
  EXPECT_GE(std::stoull(parts[1]), 900u) << shown;
  EXPECT_LE(std::stoull(parts[1]), 1000u) << shown;
  EXPECT_EQ(parts[2], "2000");
  EXPECT_EQ(parts[3], "200");
  EXPECT_TRUE(parts[4] == "0:05" || parts[4] == "0:06") << shown;

  RunPasses(&line, 1001, 2000, 5 * kMillisecond, &screen);
  const std::string later = screen.Shown();
  ASSERT_TRUE(kLineForm.Matches(later, &parts)) << later;
  // Redrawn as the run went on, at most four times a second, always on the same line.
  EXPECT_GE(std::stoull(parts[1]), 1900u) << later;
  EXPECT_LE(screen.carriageReturns, 4 * 10);
  EXPECT_FALSE(screen.newline);

  // Whatever comes after the run, an error line among them, starts on a clean line.
  line.Finish();
  screen.Feed(Drain());
  EXPECT_EQ(screen.Shown(), "");
  EXPECT_EQ(screen.column, 0u);
  EXPECT_FALSE(screen.newline);
}

TEST_F(ProgressLineTest, ARunOfLessThanASecondShowsNothing) {
  TerminalLine screen;
  capture::ProgressLine line(terminal_, &FakeClock);
  line.Start(1000);
  RunPasses(&line, 1, 1000, kMillisecond * 9 / 10, &screen);
  line.Finish();
  screen.Feed(Drain());
  EXPECT_EQ(screen.cells, "");
  EXPECT_EQ(screen.carriageReturns, 0);
}

TEST_F(ProgressLineTest, SlowPassesShowTheLineFromTheFirstPassAfterASecond) {
  TerminalLine screen;
  capture::ProgressLine line(terminal_, &FakeClock);
  line.Start(3);
  RunPasses(&line, 1, 1, 2000 * kMillisecond, &screen);
  EXPECT_EQ(screen.Shown(), "quorvane3-capture: 1 of 3 passes, 0.5 fps, 0:04 left");
  line.Finish();
}

// Passes that grow slow (a large resize) have the clock read at every pass again, and a shorter
// line leaves nothing of the longer one behind it.
TEST_F(ProgressLineTest, ARunThatGrowsSlowIsStillRedrawnAtEveryPass) {
  TerminalLine screen;
  capture::ProgressLine line(terminal_, &FakeClock);
  line.Start(3000);
  RunPasses(&line, 1, 2000, 1 * kMillisecond, &screen);
  EXPECT_TRUE(screen.Shown().ends_with(" of 3000 passes, 1000 fps, 0:01 left")) << screen.Shown();
  RunPasses(&line, 2001, 2101, 1000 * kMillisecond, &screen);
  EXPECT_EQ(screen.Shown(), "quorvane3-capture: 2101 of 3000 passes, 20 fps, 0:44 left");
  line.Finish();
}

// A line wider than the terminal would wrap, and a carriage return would then go back to its
// second row only, leaving the first behind at every redraw. A narrower terminal gets fewer
// fields, each whole, in one column fewer than it has.
TEST_F(ProgressLineTest, ANarrowTerminalGetsTheWholeFieldsThatFit) {
  struct Case {
    unsigned short columns;
    std::string shown;
  };
  const Case cases[] = {
      {80, "quorvane3-capture: 2101 of 3000 passes, 20 fps, 0:44 left"},
      {58, "quorvane3-capture: 2101 of 3000 passes, 20 fps, 0:44 left"},
      {57, "quorvane3-capture: 2101 of 3000 passes, 0:44 left"},
      {50, "quorvane3-capture: 2101 of 3000 passes, 0:44 left"},
      {49, "2101 of 3000 passes, 0:44 left"},
      {30, "2101 of 3000 passes"},
      {19, "2101 of 3000"},
      {12, ""},
  };
  for (const Case& c : cases) {
    const winsize size{.ws_row = 24, .ws_col = c.columns, .ws_xpixel = 0, .ws_ypixel = 0};
    ASSERT_EQ(ioctl(terminal_, TIOCSWINSZ, &size), 0);
    TerminalLine screen;
    capture::ProgressLine line(terminal_, &FakeClock);
    line.Start(3000);
    RunPasses(&line, 1, 2000, 1 * kMillisecond, &screen);
    RunPasses(&line, 2001, 2101, 1000 * kMillisecond, &screen);
    EXPECT_EQ(screen.Shown(), c.shown) << c.columns << " columns";
    EXPECT_LT(screen.cells.size(), c.columns) << screen.cells;
    line.Finish();
    screen.Feed(Drain());
    EXPECT_EQ(screen.Shown(), "") << c.columns << " columns";
  }
}

// A signal that ends the tool while the line is shown wipes it, and the process still ends by
// the signal.
TEST_F(ProgressLineTest, ASignalThatEndsTheToolWipesTheLine) {
  for (const int signal : {SIGINT, SIGTERM}) {
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      capture::ProgressLine line(terminal_, &FakeClock);
      line.Start(3000);
      for (std::uint64_t done = 1; done <= 2101; ++done) {
        g_now += (done > 2000 ? 1000 : 1) * kMillisecond;
        line.Pass(done);
      }
      ::kill(getpid(), signal);
      _exit(3);  // not reached
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "wait status " << status;
    TerminalLine screen;
    const std::string bytes = Drain();
    screen.Feed(bytes);
    EXPECT_NE(bytes.find("2101 of 3000"), std::string::npos) << "the line was never shown";
    EXPECT_EQ(screen.Shown(), "") << strsignal(signal);
    EXPECT_EQ(screen.column, 0u) << strsignal(signal);
  }
}

TEST(ProgressLineOffTerminalTest, NothingIsWrittenWhenTheDescriptorIsNoTerminal) {
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  g_now = 0;
  {
    capture::ProgressLine line(pipeEnds[1], &FakeClock);
    line.Start(1000);
    for (std::uint64_t done = 1; done <= 1000; ++done) {
      g_now += 10 * kMillisecond;
      line.Pass(done);
    }
    line.Finish();
  }
  close(pipeEnds[1]);
  char byte = 0;
  EXPECT_EQ(read(pipeEnds[0], &byte, 1), 0) << "the pipe got output";
  close(pipeEnds[0]);
}

}  // namespace
