// The player over random recordings of the real demo: the passes' times known from the recording
// are the run's own; after any control (seeks either way, steps, playing at any speed either way,
// the index built in between) the picture shown is a plain replay's at that pass, byte for byte;
// playing keeps the recorded pace, with a long gap played as a short pause; and a departure from
// the recording stops the playback at the pass before it, however the player gets there.

#include "player/player.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "random_recording.h"
#include "replay/recording_writer.h"
#include "replay/run.h"
#include "replay/script_reader.h"
#include "scratch_directory.h"

namespace {

namespace fs = std::filesystem;

// What a plain replay showed: for each pass from the first, its picture and its time; and how it
// ended.
struct Shown {
  struct Pass {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;
    std::uint64_t microseconds = 0;
  };
  std::vector<Pass> passes;  // passes[n - 1] is pass n
  std::uint64_t passesRun = 0;
  int status = 0;
};

class Keeper final : public replay::RunObserver {
 public:
  explicit Keeper(Shown* shown) : shown_(shown) {}
  bool FrameShown(const platform::Frame& frame, std::uint64_t pass, std::uint64_t microseconds) override {
    const std::size_t rowBytes = std::size_t{frame.width} * (frame.bitsPerPixel / 8);
    Shown::Pass kept{frame.width, frame.height, {}, microseconds};
    for (std::uint32_t row = 0; row < frame.height; ++row) {
      const std::uint8_t* from = frame.pixels + std::size_t{row} * frame.pitch;
      kept.pixels.insert(kept.pixels.end(), from, from + rowBytes);
    }
    if (shown_->passes.size() < pass) shown_->passes.resize(pass);
    shown_->passes[pass - 1] = std::move(kept);
    return true;
  }
  bool TakesDeparture(const std::string& line) override {
    line_ = line;
    return true;
  }
  const std::string& Line() const { return line_; }

 private:
  Shown* shown_;
  std::string line_;
};

bool NoPicture(const char*, std::uint32_t, std::uint32_t, std::uint32_t, const std::uint8_t*, std::uint32_t,
               const platform::PaletteEntry*, std::string*) {
  return false;
}

std::uint32_t Below(std::mt19937& random, std::uint32_t limit) {
  return static_cast<std::uint32_t>(random() % limit);
}

bool KeepText(void* context, const char* text, std::size_t size) {
  static_cast<std::string*>(context)->append(text, size);
  return true;
}

class PlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(scratch_.Path().empty());
    for (const char* name : {"tiles.bmp", "font.bmp"})
      fs::copy_file(fs::path(QUORVANE_ASSETS_DIR) / name, scratch_.Path() / name);
    previous_ = fs::current_path();
    fs::current_path(scratch_.Path());
  }
  void TearDown() override { fs::current_path(previous_); }

  static replay::Script Record(const std::string& script, const test_common::RecordingMachine& machine) {
    replay::Script recorded;
    std::string error;
    EXPECT_TRUE(test_common::RecordDemo(script, machine, &recorded, &error)) << error;
    return recorded;
  }

  // The recording rewritten pass by pass through `change`, which may alter a pass and its check;
  // a check that it clears is left out.
  template <typename Change>
  static replay::Script Rewritten(const replay::Script& recording, Change change) {
    std::string text;
    replay::RecordingWriter writer(&KeepText, &text);
    writer.Begin(recording.window, recording.setupReadings);
    replay::Script::Player passes(recording);
    std::uint64_t number = 0;
    for (const replay::Pass* pass = passes.Next(); pass != nullptr; pass = passes.Next()) {
      replay::Pass copy = *pass;
      change(++number, &copy);
      writer.AddPass(copy);
      if (copy.checked) writer.AddCheck(copy.check);
    }
    EXPECT_TRUE(writer.Flush());
    replay::Script rewritten;
    std::string error;
    EXPECT_TRUE(replay::ScriptReader(&rewritten).ReadText("rewritten.rec", text, &error)) << error;
    return rewritten;
  }

  // The plain replay from the set-up to the end, with the departure's line when there is one.
  static Shown ReplayWhole(const replay::Script& recording, std::string* departure = nullptr) {
    Shown shown;
    Keeper keeper(&shown);
    replay::RunSettings settings;
    std::string error;
    EXPECT_TRUE(replay::FitRunToScript(recording, &settings, &error)) << error;
    replay::Run run(settings, recording, &NoPicture, &keeper);
    while (run.Step()) {
    }
    shown.passesRun = run.Passes();
    shown.status = run.Status();
    if (departure != nullptr) *departure = keeper.Line();
    return shown;
  }

  static std::unique_ptr<player::Player> Open(const replay::Script& recording,
                                              player::StartOptions start = {}) {
    std::string error;
    std::unique_ptr<player::Player> played = player::Player::Open(recording, start, &error);
    EXPECT_NE(played, nullptr) << error;
    return played;
  }

  // The player shows the plain replay's picture of the pass that it stands at.
  static void ExpectPicture(const Shown& whole, const player::Player& played) {
    const std::uint64_t pass = played.Pass();
    ASSERT_GE(pass, 1u);
    ASSERT_LE(pass, whole.passes.size());
    const Shown::Pass& want = whole.passes[pass - 1];
    const platform::Frame got = played.Picture();
    ASSERT_EQ(got.width, want.width) << "pass " << pass;
    ASSERT_EQ(got.height, want.height) << "pass " << pass;
    ASSERT_EQ(got.pitch * got.height, want.pixels.size()) << "pass " << pass;
    EXPECT_TRUE(std::memcmp(got.pixels, want.pixels.data(), want.pixels.size()) == 0)
        << "the picture of pass " << pass << " differs";
  }

  test_common::ScratchDirectory scratch_{"player_test"};
  fs::path previous_;
};

TEST_F(PlayerTest, ThePassesTimesAreTheRunsOwn) {
  std::mt19937 random(11);
  for (int recording = 0; recording < 3; ++recording) {
    SCOPED_TRACE("recording " + std::to_string(recording));
    const replay::Script script =
        Record(test_common::RandomScript(random, 200 + static_cast<int>(random() % 200)),
               {.width = Below(random, 160) + 40,
                .height = Below(random, 120) + 30,
                .seed = Below(random, 1000000)});
    const Shown whole = ReplayWhole(script);
    ASSERT_EQ(whole.status, 0);
    const player::PassTimes times(script);
    ASSERT_EQ(times.Passes(), whole.passes.size());
    for (std::uint64_t pass = 1; pass <= times.Passes(); ++pass) {
      ASSERT_EQ(times.Microseconds(pass), whole.passes[pass - 1].microseconds) << "pass " << pass;
      // The pass at its own time is itself, and just before it the pass before.
      EXPECT_EQ(times.PassAt(times.Microseconds(pass)), pass);
      EXPECT_EQ(times.PassAt(times.Microseconds(pass) - 1), pass > 1 ? pass - 1 : 1);
    }
    EXPECT_EQ(times.PassAt(0), 1u);
    EXPECT_EQ(times.PassAt(~std::uint64_t{0}), times.Passes());
    EXPECT_EQ(times.GapBetween(0, times.Passes() + 1), nullptr);
  }
}

TEST_F(PlayerTest, ALongGapIsPlayedAsAShortPause) {
  // Seven seconds more before pass 41's first reading, as when the machine slept; the checks go, as
  // the demo's own time is not what it was.
  const replay::Script recorded = Record("+up 30*. -up +left 40*. -left 60*.", {.width = 96, .height = 64});
  const replay::Script slept = Rewritten(recorded, [](std::uint64_t number, replay::Pass* pass) {
    pass->checked = false;
    if (number == 41 && !pass->readings.empty()) pass->readings[0] += 7'000'000;
  });
  const Shown whole = ReplayWhole(slept);
  ASSERT_EQ(whole.status, 0);
  const player::PassTimes times(slept);
  for (std::uint64_t pass = 1; pass <= times.Passes(); ++pass)
    ASSERT_EQ(times.Microseconds(pass), whole.passes[pass - 1].microseconds) << "pass " << pass;
  const std::uint64_t pause = times.Microseconds(41) - times.Microseconds(40);
  EXPECT_GE(pause, 1'000'000u);
  EXPECT_LT(pause, 1'001'000u);
  const player::PassTimes::LongGap* gap = times.GapBetween(1, times.Passes());
  ASSERT_NE(gap, nullptr);
  EXPECT_EQ(gap->afterPass, 40u);
  EXPECT_GT(gap->recordedSeconds, 7.0);
  EXPECT_LT(gap->recordedSeconds, 7.1);
  EXPECT_EQ(times.GapBetween(41, times.Passes()), nullptr);
  EXPECT_EQ(times.GapBetween(1, 40), nullptr);

  // Playing over it says so once, and takes the pause's real second.
  std::unique_ptr<player::Player> played =
      Open(slept, {.atSeconds = static_cast<double>(times.Microseconds(38)) / 1e6});
  ASSERT_EQ(played->Pass(), 38u);
  EXPECT_EQ(played->Advance(times.Microseconds(40) - times.Microseconds(38)), nullptr);
  EXPECT_EQ(played->Pass(), 40u);
  const player::PassTimes::LongGap* said = played->Advance(pause);
  ASSERT_NE(said, nullptr);
  EXPECT_EQ(said->afterPass, 40u);
  EXPECT_EQ(played->Pass(), 41u);
  ExpectPicture(whole, *played);
}

TEST_F(PlayerTest, RandomControlsShowThePlainReplaysPictures) {
  std::mt19937 random(2611);
  const std::uint32_t depths[] = {8, 16, 24, 32};
  for (int recording = 0; recording < 4; ++recording) {
    SCOPED_TRACE("recording " + std::to_string(recording));
    // Every other run ends with Escape, the others when the recording does.
    const std::string input = test_common::RandomScript(random, 250 + static_cast<int>(random() % 300)) +
                              (recording % 2 == 0 ? "+esc 10*." : "");
    const replay::Script script = Record(input, {.width = Below(random, 160) + 40,
                                                 .height = Below(random, 120) + 30,
                                                 .bitsPerPixel = depths[recording % 4],
                                                 .seed = static_cast<std::uint32_t>(random())});
    const Shown whole = ReplayWhole(script);
    ASSERT_EQ(whole.status, 0);
    ASSERT_EQ(whole.passes.size(), script.Passes());
    const player::PassTimes times(script);
    const std::uint64_t passes = script.Passes();
    const std::uint64_t start = 1 + random() % passes;
    std::unique_ptr<player::Player> played =
        Open(script, {.atSeconds = static_cast<double>(times.Microseconds(start)) / 1e6, .paused = true});
    ASSERT_EQ(played->Pass(), start);
    EXPECT_TRUE(played->Paused());
    ExpectPicture(whole, *played);
    for (int control = 0; control < 160 && !HasFatalFailure(); ++control) {
      const std::uint64_t before = played->Pass();
      const std::uint64_t at = times.Microseconds(before);
      std::uint64_t expected = 0;  // 0: whatever the control leads to, within the passes
      std::string what;
      switch (random() % 11) {
        case 0: {
          const double seconds = (random() % 2 == 0 ? 5.0 : 30.0) * (random() % 2 == 0 ? 1 : -1);
          what = "seek by " + std::to_string(seconds);
          played->SeekBy(seconds);
          expected = times.PassAt(seconds > 0 ? at + static_cast<std::uint64_t>(seconds * 1e6)
                                  : at > static_cast<std::uint64_t>(-seconds * 1e6)
                                      ? at - static_cast<std::uint64_t>(-seconds * 1e6)
                                      : 0);
          break;
        }
        case 1: {
          const std::uint64_t digit = random() % 10;
          what = "jump to " + std::to_string(digit * 10) + "%";
          played->SeekToFraction(static_cast<double>(digit) / 10);
          expected = times.PassAt(static_cast<std::uint64_t>(
              static_cast<double>(digit) / 10 * static_cast<double>(times.Microseconds(passes))));
          break;
        }
        case 2:
          what = random() % 2 == 0 ? "first" : "last";
          what == "first" ? played->First() : played->Last();
          expected = what == "first" ? 1 : passes;
          break;
        case 3:
        case 4:
          what = "step forward";
          played->StepForward();
          expected = std::min(before + 1, passes);
          EXPECT_TRUE(played->Paused());
          break;
        case 5:
        case 6:
          what = "step back";
          played->StepBack();
          expected = before > 1 ? before - 1 : 1;
          EXPECT_TRUE(played->Paused());
          break;
        case 7:
        case 8:
        case 9: {
          // Playing a few frames either way at a random speed, at the recorded pace times the speed.
          if (random() % 2 == 0) played->ToggleBackwards();
          for (int change = static_cast<int>(random() % 7) - 3; change != 0; change += change > 0 ? -1 : 1)
            change > 0 ? played->Faster() : played->Slower();
          played->SetPaused(false);
          const int frames = 1 + static_cast<int>(random() % 6);
          what = std::string(played->Backwards() ? "backwards" : "forwards") + " at step " +
                 std::to_string(played->SpeedStep()) + " for " + std::to_string(frames) + " frames";
          double clock = played->PlaybackMicroseconds();
          for (int frame = 0; frame < frames && !played->Paused(); ++frame) {
            const std::uint64_t real = 1000 + random() % 30000;
            played->Advance(real);
            const double moved = static_cast<double>(real) * std::ldexp(1.0, played->SpeedStep());
            clock += played->Backwards() ? -moved : moved;
            const std::uint64_t due =
                clock <= 0 ? 1
                           : std::min<std::uint64_t>(times.PassAt(static_cast<std::uint64_t>(clock)), passes);
            ASSERT_EQ(played->Pass(), due) << what;
            ExpectPicture(whole, *played);
          }
          break;
        }
        default:
          what = "work";
          played->Work(random() % 3000);
          expected = before;
          break;
      }
      SCOPED_TRACE(what + " from pass " + std::to_string(before));
      if (expected != 0) {
        ASSERT_EQ(played->Pass(), expected);
      }
      ExpectPicture(whole, *played);
      EXPECT_FALSE(played->StoppedByDeparture());
    }
    while (played->Work(100000)) {
    }
    EXPECT_TRUE(played->Indexed());
    EXPECT_EQ(played->Checkpoints(), (passes - 1) / player::Player::kCheckpointSpacing + 1);
  }
}

// The index is built unseen, and a checkpoint keeps its picture when the next pass may show none:
// the pass before a resize and a move right after a checkpoint, and a minimised stretch across
// several checkpoints. Every pass shows the plain replay's picture, whether the player steps back
// to it over the index, or seeks to it straight after opening, before any index reaches it.
TEST_F(PlayerTest, APictureKeptByACheckpointIsTheDrawnOneAfterPassesRunUnseen) {
  // Pass 129 resizes, pass 193 moves, passes 230 to 520 are minimised (the checkpoints at 256, 320,
  // 384, 448 and 512 within them).
  const replay::Script script =
      Record("+up 60*. -up 66*. . size:150x100 +left 62*. -left move:30,20 35*. minimize 290*. restore 80*.",
             {.width = 120, .height = 90});
  const Shown whole = ReplayWhole(script);
  ASSERT_EQ(whole.status, 0);
  ASSERT_EQ(whole.passes.size(), script.Passes());
  std::unique_ptr<player::Player> played = Open(script, {.paused = true});
  while (played->Work(100000)) {
  }
  EXPECT_TRUE(played->Indexed());
  played->Last();
  ExpectPicture(whole, *played);
  while (played->Pass() > 1 && !HasFatalFailure()) {
    played->StepBack();
    ExpectPicture(whole, *played);
  }
  played.reset();  // one run at a time
  const player::PassTimes times(script);
  for (const std::uint64_t pass : {128u, 129u, 192u, 193u, 231u, 256u, 300u, 448u, 513u, 520u, 521u}) {
    SCOPED_TRACE("opened at pass " + std::to_string(pass));
    std::unique_ptr<player::Player> opened =
        Open(script, {.atSeconds = static_cast<double>(times.Microseconds(pass)) / 1e6, .paused = true});
    EXPECT_EQ(opened->Pass(), pass);
    ExpectPicture(whole, *opened);
  }
}

TEST_F(PlayerTest, PlayingKeepsTheRecordedPaceTimesTheSpeedFromAnEighthToEight) {
  const replay::Script script = Record("+up 200*. -up 200*.", {.width = 64, .height = 48});
  const player::PassTimes times(script);
  std::unique_ptr<player::Player> played =
      Open(script, {.atSeconds = static_cast<double>(times.Microseconds(200)) / 1e6});
  ASSERT_EQ(played->Pass(), 200u);
  EXPECT_FALSE(played->Paused());
  struct Case {
    int faster;  // Faster() that many times, Slower() when negative
    bool backwards;
    std::uint64_t real;
    int step;
    double moved;
  };
  const Case cases[] = {
      {0, false, 10'000, 0, 10'000}, {1, false, 10'000, 1, 20'000}, {5, false, 1'000, 3, 8'000},
      {-1, true, 4'000, 2, -16'000}, {-9, true, 8'000, -3, -1'000}, {-2, false, 8'000, -3, 1'000},
      {3, true, 3'000, 0, -3'000},
  };
  for (const Case& test : cases) {
    for (int change = test.faster; change != 0; change += change > 0 ? -1 : 1)
      change > 0 ? played->Faster() : played->Slower();
    if (played->Backwards() != test.backwards) played->ToggleBackwards();
    ASSERT_EQ(played->SpeedStep(), test.step);
    const double before = played->PlaybackMicroseconds();
    played->Advance(test.real);
    EXPECT_EQ(played->PlaybackMicroseconds() - before, test.moved) << "step " << test.step;
    EXPECT_EQ(played->Pass(), times.PassAt(static_cast<std::uint64_t>(played->PlaybackMicroseconds())));
  }
  // Played to either end, it pauses there.
  played->Advance(3'600'000'000);
  EXPECT_EQ(played->Pass(), 1u);
  EXPECT_TRUE(played->Paused());
  played->ToggleBackwards();
  played->TogglePause();
  played->Advance(3'600'000'000);
  EXPECT_EQ(played->Pass(), times.Passes());
  EXPECT_TRUE(played->Paused());
}

// A recording whose check after pass `departing` is altered: the replay departs there.
class DepartureTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    const replay::Script recorded =
        Record("+up 80*. -up +left 90*. -left 150*. +right 100*. -right 300*.", {.width = 120, .height = 90});
    std::uint64_t checks = 0;
    departing_ = Rewritten(recorded, [&](std::uint64_t number, replay::Pass* pass) {
      if (pass->checked && ++checks == 3) {
        pass->check.picture ^= 1;
        departsAfter_ = number;
      }
    });
    ASSERT_GT(departsAfter_, 2 * player::Player::kCheckpointSpacing);
    whole_ = ReplayWhole(departing_, &line_);
    ASSERT_EQ(whole_.status, 1);
    ASSERT_EQ(whole_.passesRun, departsAfter_);
    ASSERT_EQ(
        line_.find("the replay departed from the recording after pass " + std::to_string(departsAfter_)), 0u)
        << line_;
  }

  void ExpectStopped(const player::Player& played) {
    EXPECT_EQ(played.Pass(), departsAfter_ - 1);
    EXPECT_TRUE(played.Paused());
    EXPECT_TRUE(played.StoppedByDeparture());
    EXPECT_EQ(played.DepartureLine(), line_);
    ExpectPicture(whole_, played);
  }

  replay::Script departing_;
  std::uint64_t departsAfter_ = 0;
  Shown whole_;
  std::string line_;
};

TEST_F(DepartureTest, ASeekBeyondStopsBeforeTheDeparture) {
  struct Case {
    const char* name;
    void (*seek)(player::Player&);
  };
  const Case cases[] = {
      {"last", [](player::Player& played) { played.Last(); }},
      {"90%", [](player::Player& played) { played.SeekToFraction(0.9); }},
      {"30 s on", [](player::Player& played) { played.SeekBy(30); }},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    std::unique_ptr<player::Player> played = Open(departing_);
    EXPECT_FALSE(played->StoppedByDeparture());
    test.seek(*played);
    ExpectStopped(*played);
    // Again, now that the departure is known; and a step on stays there.
    played->First();
    ExpectPicture(whole_, *played);
    test.seek(*played);
    ExpectStopped(*played);
    played->StepForward();
    ExpectStopped(*played);
    // Back from there, backwards play and steps show every pass before it, and depart no more.
    played->StepBack();
    EXPECT_EQ(played->Pass(), departsAfter_ - 2);
    ExpectPicture(whole_, *played);
    played->ToggleBackwards();
    played->SetPaused(false);
    for (int frame = 0; frame < 40 && !played->Paused(); ++frame) {
      played->Advance(16'000);
      ExpectPicture(whole_, *played);
    }
  }
}

TEST_F(DepartureTest, PlayingForwardsStopsBeforeTheDepartureAndOnlyThere) {
  std::unique_ptr<player::Player> played = Open(departing_);
  // The index finds the departure ahead; the playback goes on until it gets there.
  while (played->Work(100000)) {
  }
  EXPECT_TRUE(played->Indexed());
  EXPECT_FALSE(played->StoppedByDeparture());
  EXPECT_FALSE(played->Paused());
  ExpectPicture(whole_, *played);
  played->SeekToFraction(0.05);
  ExpectPicture(whole_, *played);
  EXPECT_FALSE(played->StoppedByDeparture());
  for (int frame = 0; frame < 100000 && !played->Paused(); ++frame) {
    played->Advance(25'000);
    ASSERT_LT(played->Pass(), departsAfter_);
    ExpectPicture(whole_, *played);
  }
  ExpectStopped(*played);
}

TEST_F(PlayerTest, OnlyARecordingWithPassesIsPlayed) {
  replay::Script handWritten;
  std::string error;
  ASSERT_TRUE(replay::ScriptReader(&handWritten).ReadText("input.txt", "+up 20*.", &error)) << error;
  replay::Script empty;
  empty.recorded = true;
  // A recording of more passes than a player takes costs a few bytes in the compact form.
  replay::Script tooLong;
  tooLong.recorded = true;
  replay::Pass idle;
  idle.readings = {10'000};
  tooLong.Append(idle, player::PassTimes::kMostPasses + 1);
  struct Case {
    const replay::Script* script;
    std::string error;
  };
  const Case cases[] = {
      {&handWritten, "only a recording can be played: this script was written by hand"},
      {&empty, "the recording holds no passes"},
      {&tooLong, "the recording is too long to play: 8388609 passes, at most 8388608"},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(player::Player::Open(*test.script, {}, &error), nullptr);
    EXPECT_EQ(error, test.error);
  }
}

}  // namespace
