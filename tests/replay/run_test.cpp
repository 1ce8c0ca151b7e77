// The run as a value: runs one after another in one process, each as the first; and random
// recordings of the real demo (made over the headless backend, on a clock that jitters as a
// machine's does), replayed from checkpoints taken at every pass and put back in random order, give
// pass after pass exactly the pictures and state lines of the run from the start, and depart where
// it departs; and passes run unseen leave the states, times and checks of passes that are seen.

#include "replay/run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/scene.h"
#include "backdrop/text_console.h"
#include "platform/screen/unseen_drawing.h"
#include "random_recording.h"
#include "replay/recording_writer.h"
#include "replay/script_reader.h"
#include "scratch_directory.h"

namespace {

namespace fs = std::filesystem;

bool KeepText(void* context, const char* text, std::size_t size) {
  static_cast<std::string*>(context)->append(text, size);
  return true;
}

// What a run showed: for each pass from the first, its picture and its state line; and how it ended.
struct Shown {
  struct Pass {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;
    std::string state;
    std::uint64_t microseconds = 0;
    bool drawn = true;  // reported with its pixels, or of an empty client area
  };
  std::vector<Pass> passes;     // passes[n - 1] is pass n
  std::uint64_t passesRun = 0;  // with the last, whose frame is not reported when the replay departs in it
  int status = 0;
};

// Keeps every frame that a run reports, in the place of its pass.
class Keeper final : public replay::RunObserver {
 public:
  explicit Keeper(Shown* shown) : shown_(shown) {}
  void Follow(const replay::Run* run) { run_ = run; }

  bool FrameShown(const platform::Frame& frame, std::uint64_t pass, std::uint64_t microseconds) override {
    const std::size_t rowBytes = std::size_t{frame.width} * (frame.bitsPerPixel / 8);
    // An empty client area's pixels may be null too.
    const bool drawn = frame.pixels != nullptr || frame.width == 0 || frame.height == 0;
    Shown::Pass kept{frame.width, frame.height, {}, run_->StateLine(), microseconds, drawn};
    for (std::uint32_t row = 0; kept.drawn && row < frame.height; ++row) {
      const std::uint8_t* from = frame.pixels + std::size_t{row} * frame.pitch;
      kept.pixels.insert(kept.pixels.end(), from, from + rowBytes);
    }
    if (shown_->passes.size() < pass) shown_->passes.resize(pass);
    shown_->passes[pass - 1] = std::move(kept);
    ++reported_;
    lastPass_ = pass;
    return true;
  }
  std::uint64_t Reported() const { return reported_; }
  std::uint64_t LastPass() const { return lastPass_; }

 private:
  Shown* shown_;
  const replay::Run* run_ = nullptr;
  std::uint64_t reported_ = 0;
  std::uint64_t lastPass_ = 0;
};

bool NoPicture(const char*, std::uint32_t, std::uint32_t, std::uint32_t, const std::uint8_t*, std::uint32_t,
               const platform::PaletteEntry*, std::string*) {
  return false;
}

class RunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(scratch_.Path().empty());
    for (const char* name : {"tiles.bmp", "font.bmp"})
      fs::copy_file(fs::path(QUORVANE_ASSETS_DIR) / name, scratch_.Path() / name);
    previous_ = fs::current_path();
    fs::current_path(scratch_.Path());
  }
  void TearDown() override { fs::current_path(previous_); }

  // The real demo driven by the script, recorded on a machine of the given client area and depth
  // whose clock jitters from the seed.
  static replay::Script Record(const std::string& scriptText, std::uint32_t width, std::uint32_t height,
                               std::uint32_t depth, std::uint32_t seed) {
    replay::Script recorded;
    std::string error;
    EXPECT_TRUE(test_common::RecordDemo(
        scriptText, {.width = width, .height = height, .bitsPerPixel = depth, .seed = seed}, &recorded,
        &error))
        << error;
    EXPECT_TRUE(recorded.recorded);
    return recorded;
  }

  static replay::RunSettings Settings(const replay::Script& script) {
    replay::RunSettings settings;
    std::string error;
    EXPECT_TRUE(replay::FitRunToScript(script, &settings, &error)) << error;
    return settings;
  }

  // The run from its set-up to its end, without a checkpoint.
  static Shown RunWhole(const replay::Script& script) {
    Shown shown;
    Keeper keeper(&shown);
    replay::Run run(Settings(script), script, &NoPicture, &keeper);
    keeper.Follow(&run);
    while (run.Step()) {
    }
    shown.passesRun = run.Passes();
    shown.status = run.Status();
    EXPECT_EQ(keeper.Reported(), shown.passes.size());
    return shown;
  }

  static void ExpectPass(const Shown& expected, const Shown& shown, std::uint64_t pass) {
    ASSERT_LE(pass, expected.passes.size());
    ASSERT_LE(pass, shown.passes.size());
    const Shown::Pass& want = expected.passes[pass - 1];
    const Shown::Pass& got = shown.passes[pass - 1];
    EXPECT_EQ(got.state, want.state) << "pass " << pass;
    EXPECT_EQ(got.width, want.width) << "pass " << pass;
    EXPECT_EQ(got.height, want.height) << "pass " << pass;
    EXPECT_EQ(got.microseconds, want.microseconds) << "pass " << pass;
    EXPECT_TRUE(got.pixels == want.pixels) << "the picture of pass " << pass << " differs";
  }

  // Steps the run once, and compares the pass with the whole run's: its picture and state line
  // when the whole run reported them, and the run's end where the whole run ended. Whether the run
  // goes on.
  static bool StepAndCompare(replay::Run& run, const Keeper& keeper, const Shown& whole, const Shown& shown) {
    const std::uint64_t pass = run.Passes() + 1;
    const bool goesOn = run.Step();
    EXPECT_EQ(run.Passes(), pass);
    if (pass <= whole.passes.size()) {
      EXPECT_EQ(keeper.LastPass(), pass);
      ExpectPass(whole, shown, pass);
    }
    EXPECT_EQ(goesOn, pass < whole.passesRun);
    if (!goesOn) {
      EXPECT_EQ(run.Status(), whole.status);
    }
    return goesOn;
  }

  // Checkpoints at every pass of a run; then the run put back to each of them, and to random ones for
  // longer, in random order, each pass after it compared with the whole run's.
  static void ExpectCheckpointsToReplay(const replay::Script& script, std::mt19937& random) {
    const Shown whole = RunWhole(script);
    ASSERT_GT(whole.passesRun, 0u);
    Shown shown;
    Keeper keeper(&shown);
    replay::Run run(Settings(script), script, &NoPicture, &keeper);
    keeper.Follow(&run);
    std::vector<replay::RunCheckpoint> checkpoints{run.Save()};  // checkpoints[n]: after pass n
    while (StepAndCompare(run, keeper, whole, shown)) checkpoints.push_back(run.Save());
    ASSERT_EQ(run.Passes(), whole.passesRun);

    // Every checkpoint, in random order, for the pass after it and the one after that.
    std::vector<std::uint64_t> order(checkpoints.size());
    for (std::uint64_t pass = 0; pass < order.size(); ++pass) order[pass] = pass;
    std::shuffle(order.begin(), order.end(), random);
    for (const std::uint64_t from : order) {
      SCOPED_TRACE("put back to pass " + std::to_string(from));
      run.Restore(checkpoints[from]);
      EXPECT_EQ(run.Passes(), from);
      if (StepAndCompare(run, keeper, whole, shown)) StepAndCompare(run, keeper, whole, shown);
    }
    // Random ones for longer, some to the end.
    for (int restore = 0; restore < 12; ++restore) {
      const std::uint64_t from = random() % checkpoints.size();
      const bool toTheEnd = restore % 4 == 0;
      SCOPED_TRACE("put back to pass " + std::to_string(from));
      run.Restore(checkpoints[from]);
      EXPECT_EQ(run.Passes(), from);
      EXPECT_FALSE(run.Ended());
      while (StepAndCompare(run, keeper, whole, shown) && (toTheEnd || run.Passes() < from + 25)) {
      }
    }
  }

  test_common::ScratchDirectory scratch_{"run_test"};
  fs::path previous_;
};

TEST_F(RunTest, RunsOneAfterAnotherEachRunAsTheFirst) {
  replay::Script script;
  std::string error;
  ASSERT_TRUE(replay::ScriptReader(&script).ReadText("turns.txt",
                                                     "+up 40*. -up +left 30*. size:300x200 20*. -left "
                                                     "+esc",
                                                     &error))
      << error;
  const Shown first = RunWhole(script);
  ASSERT_EQ(first.passes.size(), script.Passes());
  EXPECT_EQ(first.status, 0);
  for (int again = 0; again < 3; ++again) {
    const Shown later = RunWhole(script);
    ASSERT_EQ(later.passes.size(), first.passes.size());
    for (std::uint64_t pass = 1; pass <= first.passes.size(); ++pass) ExpectPass(first, later, pass);
    EXPECT_EQ(later.status, first.status);
  }
}

TEST_F(RunTest, RandomRecordingsReplayFromRandomCheckpoints) {
  std::mt19937 random(2403);
  for (int recording = 0; recording < 4; ++recording) {
    SCOPED_TRACE("recording " + std::to_string(recording));
    const std::uint32_t depths[] = {8, 16, 24, 32};
    // Every other run ends with Escape, the others when the recording does.
    const std::string input = test_common::RandomScript(random, 150 + static_cast<int>(random() % 250)) +
                              (recording % 2 == 0 ? "+esc 10*." : "");
    const replay::Script script = Record(input, 40 + random() % 160, 30 + random() % 120,
                                         depths[recording % 4], static_cast<std::uint32_t>(random()));
    ExpectCheckpointsToReplay(script, random);
  }
}

TEST_F(RunTest, AReplayPutBackBeforeADepartureDepartsAgainThere) {
  std::mt19937 random(77);
  const replay::Script recorded =
      Record("+up 30*. -up +left 40*. -left 60*. +right 50*. -right 200*.", 160, 120, 8, 5);
  // The same recording with the steering's first press taken out: the replay departs at the
  // first check, and put back before that check it departs there again.
  std::string text;
  replay::RecordingWriter writer(&KeepText, &text);
  writer.Begin(recorded.window, recorded.setupReadings);
  replay::Script::Player player(recorded);
  bool changed = false;
  for (const replay::Pass* pass = player.Next(); pass != nullptr; pass = player.Next()) {
    replay::Pass copy = *pass;
    if (!changed && !copy.events.empty()) {
      copy.events.clear();
      changed = true;
    }
    writer.AddPass(copy);
    if (copy.checked) writer.AddCheck(copy.check);
  }
  ASSERT_TRUE(writer.Flush());
  replay::Script departing;
  std::string error;
  ASSERT_TRUE(replay::ScriptReader(&departing).ReadText("departing.rec", text, &error)) << error;
  const Shown whole = RunWhole(departing);
  EXPECT_EQ(whole.status, 1);
  ASSERT_LT(whole.passesRun, departing.Passes());
  EXPECT_EQ(whole.passes.size(), whole.passesRun - 1);
  ExpectCheckpointsToReplay(departing, random);
}

// Random recordings, and one whose check's picture is altered, stepped unseen in random stretches
// with a pass seen now and then: every pass has the state line, time and frame size of the run
// that is seen, a frame reported with pixels has its picture (a checked pass always does, the others
// only when they show an older picture that was drawn), a pass seen after unseen ones is drawn
// unless it shows no frame of its own, and the run ends where and as it ends.
TEST_F(RunTest, PassesRunUnseenKeepTheStatesTimesAndChecksOfPassesSeen) {
  std::mt19937 random(1709);
  std::vector<replay::Script> scripts;
  const std::uint32_t depths[] = {8, 16, 24, 32};
  for (int recording = 0; recording < 4; ++recording) {
    const std::string input = test_common::RandomScript(random, 200 + static_cast<int>(random() % 250)) +
                              (recording % 2 == 0 ? "+esc 10*." : "");
    scripts.push_back(Record(input, 40 + random() % 160, 30 + random() % 120, depths[recording],
                             static_cast<std::uint32_t>(random())));
  }
  // The second check's picture altered: the replay departs there, unseen or not.
  std::string text;
  replay::RecordingWriter writer(&KeepText, &text);
  writer.Begin(scripts[0].window, scripts[0].setupReadings);
  replay::Script::Player passes(scripts[0]);
  int checks = 0;
  for (const replay::Pass* pass = passes.Next(); pass != nullptr; pass = passes.Next()) {
    replay::Pass copy = *pass;
    if (copy.checked && ++checks == 2) copy.check.picture ^= 1;
    writer.AddPass(copy);
    if (copy.checked) writer.AddCheck(copy.check);
  }
  ASSERT_TRUE(writer.Flush());
  scripts.emplace_back();
  std::string error;
  ASSERT_TRUE(replay::ScriptReader(&scripts.back()).ReadText("departing.rec", text, &error)) << error;

  for (std::size_t index = 0; index < scripts.size(); ++index) {
    SCOPED_TRACE("recording " + std::to_string(index));
    const replay::Script& script = scripts[index];
    std::vector<bool> checked;  // checked[n - 1]: a check follows pass n
    replay::Script::Player reader(script);
    for (const replay::Pass* pass = reader.Next(); pass != nullptr; pass = reader.Next())
      checked.push_back(pass->checked);
    const Shown whole = RunWhole(script);
    Shown shown;
    Keeper keeper(&shown);
    replay::Run run(Settings(script), script, &NoPicture, &keeper);
    keeper.Follow(&run);
    std::uint64_t undrawn = 0;
    bool goesOn = true;
    while (goesOn) {
      const std::uint64_t pass = run.Passes() + 1;
      const bool seen = random() % 8 == 0;
      goesOn = seen ? run.Step() : run.StepUnseen();
      EXPECT_FALSE(platform::DrawingUnseen());
      ASSERT_EQ(run.Passes(), pass);
      if (pass > whole.passes.size()) break;
      ASSERT_EQ(keeper.LastPass(), pass);
      const Shown::Pass& want = whole.passes[pass - 1];
      const Shown::Pass& got = shown.passes[pass - 1];
      EXPECT_EQ(got.state, want.state) << "pass " << pass;
      EXPECT_EQ(got.microseconds, want.microseconds) << "pass " << pass;
      EXPECT_EQ(got.width, want.width) << "pass " << pass;
      EXPECT_EQ(got.height, want.height) << "pass " << pass;
      EXPECT_EQ(got.drawn, !run.PictureUndrawn()) << "pass " << pass;
      if (got.drawn) {
        EXPECT_TRUE(got.pixels == want.pixels) << "the picture of pass " << pass << " differs";
      } else {
        ++undrawn;
      }
      if (checked[pass - 1]) {
        EXPECT_TRUE(got.drawn) << "pass " << pass;
      }
    }
    EXPECT_EQ(run.Passes(), whole.passesRun);
    EXPECT_EQ(run.Status(), whole.status);
    EXPECT_GT(undrawn, whole.passesRun / 2);
  }
  EXPECT_EQ(RunWhole(scripts.back()).status, 1);
}

TEST_F(RunTest, AConsoleChangedAfterACheckpointComesBack) {
  replay::Script script;
  std::string error;
  ASSERT_TRUE(replay::ScriptReader(&script).ReadText("idle.txt", "+up 20*. -up 20*.", &error)) << error;
  const Shown whole = RunWhole(script);
  Shown shown;
  Keeper keeper(&shown);
  replay::Run run(Settings(script), script, &NoPicture, &keeper);
  keeper.Follow(&run);
  for (int pass = 0; pass < 10; ++pass) ASSERT_TRUE(run.Step());
  const replay::RunCheckpoint checkpoint = run.Save();
  g_console->AddLine("a line that the checkpoint does not hold");
  ASSERT_TRUE(run.Step());
  EXPECT_FALSE(shown.passes[10].pixels == whole.passes[10].pixels);
  run.Restore(checkpoint);
  while (run.Step()) ExpectPass(whole, shown, run.Passes());
  ExpectPass(whole, shown, run.Passes());
  EXPECT_EQ(run.Status(), whole.status);
}

}  // namespace
