// The player's keys: each press does to the player what its control does, Shift picks the longer
// seeks, auto-repeats act again only for the seeks and steps, the keypad's digits seek as the
// keyboard's row does, and other keys and releases are none of the player's.

#include "player/player_keys.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/win32/win32_types.h"
#include "random_recording.h"
#include "scratch_directory.h"

namespace {

namespace fs = std::filesystem;

// Makes one recording per test and compares players opened on it. Each comparison starts from a
// new player at the same point, so no key or control can influence the next.
class PlayerKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(scratch_.Path().empty());
    // The bitmaps are copied before the current directory changes, so a relative
    // QUORVANE_ASSETS_DIR still resolves. The recording is made afterwards, with both files in the
    // current directory.
    for (const char* name : {"tiles.bmp", "font.bmp"})
      fs::copy_file(fs::path(QUORVANE_ASSETS_DIR) / name, scratch_.Path() / name);
    previous_ = fs::current_path();
    fs::current_path(scratch_.Path());
    std::string error;
    // Some 16 s of a turning worm.
    ASSERT_TRUE(
        test_common::RecordDemo("+left 1600*. -left", test_common::RecordingMachine{}, &recording_, &error))
        << error;
  }
  // The current directory belongs to the whole process, so it is put back for the tests that
  // follow.
  void TearDown() override { fs::current_path(previous_); }

  // Where a player started 8 s in, playing, stands after `act`; one player lives at a time.
  player::Position After(const std::function<void(player::Player&)>& act) {
    std::string error;
    // Starting at 8 s of some 16 leaves room for 5 s either way, at 3 s and 13 s, while 30 s runs
    // into either end. The short and long seeks therefore land on different passes.
    const std::unique_ptr<player::Player> player = player::Player::Open(recording_, {8, false}, &error);
    EXPECT_NE(player, nullptr) << error;
    // The EXPECT above does not leave the function, and ASSERT cannot be used in one that returns
    // a value, so a failed open has to return here before the player is used.
    if (player == nullptr) return {};
    act(*player);
    // The position is returned by value, so it remains valid after the player is destroyed on
    // return.
    return player->Where();
  }

  test_common::ScratchDirectory scratch_{"player_keys_test"};
  fs::path previous_;
  replay::Script recording_;
};

// Builds only key-down events; a release has to be written out, as the last test does.
platform::Event Press(std::uint32_t key, bool shift = false, bool repeat = false) {
  return platform::Event{
      .kind = platform::EventKind::KeyDown, .virtualKey = key, .shift = shift, .repeat = repeat};
}

// Applies the key to one player and the matching control to another, then compares where the two
// stand. The test thus needs no pass numbers of its own and holds whatever the recording's exact
// timing is.
TEST_F(PlayerKeysTest, EachKeyDoesWhatItsControlDoes) {
  struct Case {
    const char* name;
    platform::Event event;
    std::function<void(player::Player&)> control;  // null: the player is left as it was
  };
  const Case cases[] = {
      {"Space", Press(VK_SPACE), [](player::Player& p) { p.TogglePause(); }},
      {"Space with Shift", Press(VK_SPACE, true), [](player::Player& p) { p.TogglePause(); }},
      {"Space repeated", Press(VK_SPACE, false, true), nullptr},
      {"Right", Press(VK_RIGHT), [](player::Player& p) { p.SeekBy(5); }},
      {"Right repeated", Press(VK_RIGHT, false, true), [](player::Player& p) { p.SeekBy(5); }},
      {"Shift+Right", Press(VK_RIGHT, true), [](player::Player& p) { p.SeekBy(30); }},
      {"Left", Press(VK_LEFT), [](player::Player& p) { p.SeekBy(-5); }},
      {"Shift+Left", Press(VK_LEFT, true), [](player::Player& p) { p.SeekBy(-30); }},
      {"Home", Press(VK_HOME), [](player::Player& p) { p.First(); }},
      {"End", Press(VK_END), [](player::Player& p) { p.Last(); }},
      {".", Press(VK_OEM_PERIOD), [](player::Player& p) { p.StepForward(); }},
      {". repeated", Press(VK_OEM_PERIOD, false, true), [](player::Player& p) { p.StepForward(); }},
      {",", Press(VK_OEM_COMMA), [](player::Player& p) { p.StepBack(); }},
      {"Up", Press(VK_UP), [](player::Player& p) { p.Faster(); }},
      {"Down", Press(VK_DOWN), [](player::Player& p) { p.Slower(); }},
      {"Backspace", Press(VK_BACK), [](player::Player& p) { p.ToggleBackwards(); }},
      {"a gamepad's Start", Press(VK_GAMEPAD_MENU), [](player::Player& p) { p.TogglePause(); }},
      {"a gamepad's left shoulder", Press(VK_GAMEPAD_LEFT_SHOULDER), [](player::Player& p) { p.SeekBy(-5); }},
      {"a gamepad's right shoulder held", Press(VK_GAMEPAD_RIGHT_SHOULDER, false, true),
       [](player::Player& p) { p.SeekBy(5); }},
      {"0", Press('0'), [](player::Player& p) { p.SeekToFraction(0); }},
      {"3", Press('3'), [](player::Player& p) { p.SeekToFraction(0.3); }},
      {"9", Press('9'), [](player::Player& p) { p.SeekToFraction(0.9); }},
      {"9 repeated", Press('9', false, true), nullptr},
      {"the keypad's 0", Press(VK_NUMPAD0), [](player::Player& p) { p.SeekToFraction(0); }},
      {"the keypad's 7", Press(VK_NUMPAD0 + 7), [](player::Player& p) { p.SeekToFraction(0.7); }},
      {"the keypad's 9", Press(VK_NUMPAD0 + 9), [](player::Player& p) { p.SeekToFraction(0.9); }},
  };
  // Where an untouched player stands: the expected result for keys that do nothing, and the
  // measure of whether a control did anything.
  const player::Position start = After([](player::Player&) {});
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    bool taken = false;
    const player::Position keyed =
        After([&](player::Player& player) { taken = player::ApplyKey(test.event, player); });
    // This holds for the rows without a control as well: a repeated Space or digit is claimed by
    // the player although it changes nothing.
    EXPECT_TRUE(taken);
    const player::Position expected = test.control != nullptr ? After(test.control) : start;
    EXPECT_EQ(keyed.pass, expected.pass);
    EXPECT_EQ(keyed.speedStep, expected.speedStep);
    EXPECT_EQ(keyed.paused, expected.paused);
    EXPECT_EQ(keyed.backwards, expected.backwards);
    // Without this check a row would pass if the key and its control both did nothing. Every
    // control listed must move at least one of the four values away from the start.
    if (test.control != nullptr) {
      EXPECT_TRUE(keyed.pass != start.pass || keyed.speedStep != start.speedStep ||
                  keyed.paused != start.paused || keyed.backwards != start.backwards)
          << "the control changed nothing";
    }
  }
}

TEST_F(PlayerKeysTest, OtherKeysAndReleasesAreNoneOfThePlayers) {
  // VK_MULTIPLY directly follows the keypad's 9, so a digit range that reached one too far would
  // take it for a tenth digit. The release of Space shows that the kind of event counts and not
  // only the key.
  const platform::Event events[] = {
      Press('A'),
      Press(VK_ESCAPE),
      Press(VK_F1 + 11),
      Press(VK_DECIMAL),
      Press(VK_MULTIPLY),
      platform::Event{.kind = platform::EventKind::KeyUp, .virtualKey = VK_SPACE},
      platform::Event{.kind = platform::EventKind::Resized, .width = 100, .height = 100},
  };
  const player::Position start = After([](player::Player&) {});
  for (const platform::Event& event : events) {
    SCOPED_TRACE(event.virtualKey);
    // Starts as true, so the false expected below must come from ApplyKey.
    bool taken = true;
    const player::Position after =
        After([&](player::Player& player) { taken = player::ApplyKey(event, player); });
    EXPECT_FALSE(taken);
    // The return value alone would not show a key that is refused and yet acts, so the position is
    // compared with the untouched player's too.
    EXPECT_EQ(after.pass, start.pass);
    EXPECT_EQ(after.paused, start.paused);
  }
}

}  // namespace
