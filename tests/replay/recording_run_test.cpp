// Recordings made through RecordingBackend: the size of an hour of the loop's passes on a
// realistic clock, and a run of the real demo recorded, then replayed with every check holding,
// and departing at the first check after a token that was changed.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/backends/headless_backend.h"
#include "platform/seam/forwarding_backend.h"
#include "platform/win32/window_services.h"
#include "replay/recording_backend.h"
#include "replay/recording_writer.h"
#include "replay/replaying_backend.h"
#include "replay/script_reader.h"
#include "scratch_directory.h"

namespace {

namespace fs = std::filesystem;

bool KeepText(void* context, const char* text, std::size_t size) {
  static_cast<std::string*>(context)->append(text, size);
  return true;
}

// The headless backend on the clock of a real machine at 1 MHz, as the window's clock is: a sleep
// of N ms lasts N ms and some 0.7 ms more, a frame's drawing some 0.2 ms, each give or take a
// few microseconds.
class MachineClockBackend final : public platform::ForwardingBackend {
 public:
  explicit MachineClockBackend(platform::HeadlessBackend& headless) : ForwardingBackend(headless) {}

  bool Present(const platform::Frame& frame) override {
    const bool takesChanges = ForwardingBackend::Present(frame);
    now_ += 190 + random_() % 21;
    return takesChanges;
  }
  std::uint64_t ClockFrequency() const override { return 1000000; }
  std::uint64_t ClockCount() const override { return now_; }
  void SleepMilliseconds(std::uint32_t milliseconds) override {
    now_ += milliseconds * 1000 + 690 + random_() % 21;
  }

 private:
  std::mt19937 random_{11};
  std::uint64_t now_ = 123456789;  // the machine has been up for a while
};

// An hour of idle running: the loop's calls in each pass as the demo makes them, for 3600 s of
// the clock. The text stays within 5 MB, reads back whole, and holds a check every second.
TEST(RecordingRunTest, AnHourOfIdleRunningStaysSmall) {
  platform::HeadlessBackend headless;
  MachineClockBackend machine(headless);
  std::string text;
  replay::RecordingWriter writer(&KeepText, &text);
  replay::RecordingBackend recording(&machine, &writer);
  platform::ClientArea area;
  ASSERT_TRUE(recording.OpenWindow("hour", 640, 480, &area));
  recording.ClockFrequency();
  recording.ClockCount();  // the frame timer's start, while the scene is built
  std::array<std::uint8_t, 64> pixels{};
  const platform::Frame frame{pixels.data(), 8, 8, 8, 8};
  const std::uint64_t start = recording.ClockCount();
  std::uint64_t passes = 0;
  while (recording.ClockCount() - start < 3600u * 1000000u) {
    recording.BeginEventPump();
    platform::Event event;
    while (recording.PollEvent(&event)) {
    }
    recording.ClockCount();
    ++pixels[passes % pixels.size()];
    recording.Present(frame);
    recording.ClockCount();
    recording.SleepMilliseconds(10);
    ++passes;
  }
  ASSERT_TRUE(recording.Finish());
  std::printf("an hour of idle running: %llu passes, %zu bytes of recording\n",
              static_cast<unsigned long long>(passes), text.size());
  EXPECT_LE(text.size(), 5u * 1000 * 1000);

  replay::Script script;
  replay::ScriptReader reader(&script);
  std::string error;
  ASSERT_TRUE(reader.ReadText("hour.rec", text, &error)) << error;
  EXPECT_EQ(reader.Note(), "");
  EXPECT_EQ(script.Passes(), passes);
  EXPECT_EQ(script.window.clockFrequency, 1000000u);
  // No more than a second and two passes between checks, on the recorded clock.
  std::uint64_t clock = 0;
  for (const std::uint64_t reading : script.setupReadings) clock += reading;
  std::uint64_t checkedAt = clock;
  std::uint64_t longestGap = 0;
  replay::Script::Player player(script);
  for (const replay::Pass* pass = player.Next(); pass != nullptr; pass = player.Next()) {
    for (const std::uint64_t reading : pass->readings) clock += reading;
    if (!pass->checked) continue;
    longestGap = std::max(longestGap, clock - checkedAt);
    checkedAt = clock;
  }
  EXPECT_LE(longestGap, 1000000u + 22000u);
  EXPECT_LE(clock - checkedAt, 1000000u + 22000u);
}

// The real demo, run once per process: in a child with a working directory holding its bitmaps.
class DemoRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(scratch_.Path().empty());
    for (const char* name : {"tiles.bmp", "font.bmp"})
      fs::copy_file(fs::path(QUORVANE_ASSETS_DIR) / name, scratch_.Path() / name);
  }

  // What a child process found.
  struct Outcome {
    std::uint64_t passes = 0;
    std::uint64_t checksHeld = 0;
    std::uint64_t firstDeparture = 0;  // the pass after which a check first failed; 0: none
  };

  // Runs the demo in a child process over `backend`'s chain, made there by `run`, which returns
  // what it found; the test fails if the child does not end well within a few minutes.
  template <typename Run>
  Outcome InChild(Run run) const {
    int pipe[2];
    EXPECT_EQ(::pipe(pipe), 0);
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
      ::close(pipe[0]);
      alarm(600);  // a run that never ends is ended, and the parent sees it
      if (chdir(scratch_.Path().c_str()) != 0) _exit(4);
      const Outcome outcome = run();
      const bool written = ::write(pipe[1], &outcome, sizeof outcome) == static_cast<ssize_t>(sizeof outcome);
      _exit(written ? 0 : 5);
    }
    ::close(pipe[1]);
    Outcome outcome;
    const bool read = ::read(pipe[0], &outcome, sizeof outcome) == static_cast<ssize_t>(sizeof outcome);
    ::close(pipe[0]);
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child's status " << status;
    EXPECT_TRUE(read);
    return outcome;
  }

  static int RunDemo() {
    char commandLine[] = "";
    return WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWDEFAULT);
  }

  // Records the demo driven by the script, over the headless backend with its virtual clock; the
  // passes that the script drove.
  std::string Record(const std::string& scriptText, std::uint64_t* passes) const {
    const std::string path = (scratch_.Path() / "run.rec").string();
    const Outcome outcome = InChild([&]() {
      static replay::Script script;
      std::string error;
      if (!replay::ScriptReader(&script).ReadText("run.txt", scriptText, &error)) _exit(6);
      static platform::HeadlessBackend headless(
          platform::HeadlessBackend::Settings{.width = 320, .height = 240, .frameCostMicroseconds = 1500});
      static replay::ReplayingBackend scripted(&headless, script, replay::ReplayingBackend::Pace::kNone,
                                               nullptr);
      static std::ofstream file(path, std::ios::binary);
      static replay::RecordingWriter writer(
          [](void* context, const char* text, std::size_t size) {
            static_cast<std::ofstream*>(context)->write(text, static_cast<std::streamsize>(size));
            return static_cast<bool>(*static_cast<std::ofstream*>(context));
          },
          &file);
      static replay::RecordingBackend recording(&scripted, &writer);
      platform::InstallBackend(&recording);
      if (RunDemo() != 0 || !recording.Finish()) _exit(7);
      file.close();
      return Outcome{.passes = scripted.PassesReplayed()};
    });
    *passes = outcome.passes;
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  // Keeps the pass after which the replay first departed; 0: none.
  struct FirstDeparture final : replay::ReplayingBackend::Listener {
    void Departed(std::uint64_t after, double, replay::ReplayingBackend::Departure) override {
      if (pass == 0) pass = after;
    }
    std::uint64_t pass = 0;
  };

  // Replays the recording's text through the headless backend, as the capture tool does.
  Outcome Replay(const std::string& text) const {
    return InChild([&]() {
      static replay::Script script;
      std::string error;
      if (!replay::ScriptReader(&script).ReadText("run.rec", text, &error)) _exit(6);
      static platform::HeadlessBackend headless(
          platform::HeadlessBackend::Settings{.width = script.window.area.width,
                                              .height = script.window.area.height,
                                              .x = script.window.area.x,
                                              .y = script.window.area.y,
                                              .bitsPerPixel = script.window.bitsPerPixel});
      static FirstDeparture departure;
      static replay::ReplayingBackend replaying(&headless, script, replay::ReplayingBackend::Pace::kNone,
                                                &departure);
      platform::InstallBackend(&replaying);
      if (RunDemo() != 0) _exit(7);
      replaying.CheckPass();
      return Outcome{.passes = replaying.PassesReplayed(),
                     .checksHeld = replaying.ChecksHeld(),
                     .firstDeparture = departure.pass};
    });
  }

  test_common::ScratchDirectory scratch_{"recording_run_test"};
};

// The lines of a recording, and the number of the pass that each line of passes ends on.
struct Lines {
  std::vector<std::string> lines;
  std::vector<std::uint64_t> lastPass;  // 0 for a line that is not a pass
  std::vector<bool> checked;            // whether a check follows the line's last pass
};
Lines Split(const std::string& text) {
  Lines split;
  std::istringstream stream(text);
  std::uint64_t passes = 0;
  for (std::string line; std::getline(stream, line);) {
    const bool pass = !split.lines.empty() && !line.starts_with("start@") && !line.starts_with("check:");
    if (pass) passes += line.find('*') != std::string::npos ? std::stoull(line) : 1;
    if (line.starts_with("check:")) split.checked.back() = true;
    split.lines.push_back(line);
    split.lastPass.push_back(pass ? passes : 0);
    split.checked.push_back(false);
  }
  return split;
}

TEST_F(DemoRunTest, ARecordedRunReplaysWithEveryCheckHolding) {
  const std::string script =
      "+up 40*. -up +left 90*. ~left;~left 60*. -left 150*. +right;+down 70*. -right;-down "
      "size:400x300 200*. +left:alt 3*. -left:alt 120*. close";
  std::uint64_t driven = 0;
  const std::string text = Record(script, &driven);
  replay::Script recorded;
  std::string error;
  ASSERT_TRUE(replay::ScriptReader(&recorded).ReadText("run.rec", text, &error)) << error;
  EXPECT_EQ(recorded.Passes(), driven);
  ASSERT_GE(recorded.Checks(), 6u) << text.substr(0, 400);

  const Outcome replayed = Replay(text);
  EXPECT_EQ(replayed.firstDeparture, 0u);
  EXPECT_EQ(replayed.passes, recorded.Passes());
  EXPECT_EQ(replayed.checksHeld, recorded.Checks());

  // One token changed: a key pressed in another direction, a frame drawn in a different time, a
  // window moved. The replay departs at the first check after the change, not before.
  const Lines split = Split(text);
  struct Change {
    std::string from;
    std::string to;
  };
  const Change changes[] = {
      {"+left;", "+right;"}, {"+right;+down;", "+right;+up;"}, {"size:400x300;", "size:400x299;"}};
  for (const Change& change : changes) {
    std::size_t line = 0;
    while (line < split.lines.size() && !split.lines[line].starts_with(change.from)) ++line;
    ASSERT_LT(line, split.lines.size()) << change.from;
    std::vector<std::string> lines = split.lines;
    lines[line].replace(0, change.from.size(), change.to);
    std::size_t checkedLine = line;
    while (checkedLine < split.lines.size() && !split.checked[checkedLine]) ++checkedLine;
    ASSERT_LT(checkedLine, split.lines.size());
    std::string changed;
    for (const std::string& each : lines) changed += each + "\n";
    EXPECT_EQ(Replay(changed).firstDeparture, split.lastPass[checkedLine])
        << change.from << " -> " << change.to;
  }

  // A drawing time changed by a millisecond: the last reading of a run of passes in the middle,
  // which changes from the run's first pass on.
  std::size_t line = split.lines.size() / 2;
  while (line < split.lines.size() &&
         (split.lastPass[line] == 0 || split.lines[line].find(',') == std::string::npos))
    ++line;
  ASSERT_LT(line, split.lines.size());
  std::vector<std::string> lines = split.lines;
  const std::size_t comma = lines[line].rfind(',');
  lines[line] =
      lines[line].substr(0, comma + 1) + std::to_string(std::stoull(lines[line].substr(comma + 1)) + 1000);
  std::size_t checkedLine = line;
  while (checkedLine < split.lines.size() && !split.checked[checkedLine]) ++checkedLine;
  ASSERT_LT(checkedLine, split.lines.size());
  std::string changed;
  for (const std::string& each : lines) changed += each + "\n";
  EXPECT_EQ(Replay(changed).firstDeparture, split.lastPass[checkedLine]) << split.lines[line];
}

}  // namespace
