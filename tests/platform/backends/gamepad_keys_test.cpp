/*
 * Plays scripted pad events to GamepadKeys and compares the key events that come out, written as
 * short strings, with an expected list. The small builders make Steps, Run feeds them to a
 * GamepadKeys of its own, and Expect does this for each row of a test's table. Scripts give
 * milliseconds, which Run turns into the microseconds that GamepadKeys takes. No clock is read, so
 * repeats depend on the Tick steps and their times alone. The last test calls GamepadKeys directly
 * because it needs single microseconds.
 */
#include "platform/backends/gamepad_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::GamepadKeys;
using platform::PadAxis;
using platform::PadButton;
using platform::PadKey;

// One thing that happens to the pads, at a time in milliseconds.
struct Step {
  // The builders below fill a Step by position, so they depend on the order of these fields;
  // fields that a kind does not use hold placeholders.
  enum Kind { kAdd, kRemove, kDown, kUp, kAxis, kRepeat } kind;
  std::int32_t pad = 0;
  PadButton button = PadButton::kDpadUp;
  PadAxis axis = PadAxis::kLeftX;
  std::int32_t value = 0;
  std::uint64_t milliseconds = 0;
};

Step Add(std::int32_t pad) { return {Step::kAdd, pad}; }
Step Remove(std::int32_t pad, std::uint64_t ms = 0) { return {Step::kRemove, pad, {}, {}, 0, ms}; }
Step Down(std::int32_t pad, PadButton button, std::uint64_t ms = 0) {
  return {Step::kDown, pad, button, {}, 0, ms};
}
Step Up(std::int32_t pad, PadButton button, std::uint64_t ms = 0) {
  return {Step::kUp, pad, button, {}, 0, ms};
}
Step Stick(std::int32_t pad, PadAxis axis, std::int32_t value, std::uint64_t ms = 0) {
  return {Step::kAxis, pad, {}, axis, value, ms};
}
Step Tick(std::uint64_t ms) { return {Step::kRepeat, 0, {}, {}, 0, ms}; }

const char* Name(PadKey key) {
  // Indexed by the value of PadKey: the order must follow that enum, and a key added there needs a
  // name here, or the lookup runs past the end.
  static const char* const kNames[] = {"Up",     "Down",  "Left",     "Right",
                                       "Escape", "Pause", "SeekBack", "SeekForward"};
  return kNames[static_cast<int>(key)];
}

// The keys that the steps give, as "+Left" (a press), "*Left" (a repeat) and "-Left" (a release).
std::vector<std::string> Run(const std::vector<Step>& steps) {
  GamepadKeys pads;
  std::vector<std::string> keys;
  for (const Step& step : steps) {
    const std::uint64_t now = step.milliseconds * 1000;
    // Made anew for each step; kAdd assigns nothing to it, so adding a pad puts no keys in the
    // list.
    platform::PadKeyEvents events;
    switch (step.kind) {
      case Step::kAdd:
        pads.AddPad(step.pad);
        break;
      case Step::kRemove:
        events = pads.RemovePad(step.pad, now);
        break;
      case Step::kDown:
      case Step::kUp:
        events = pads.Button(step.pad, step.button, step.kind == Step::kDown, now);
        break;
      case Step::kAxis:
        events = pads.Axis(step.pad, step.axis, step.value, now);
        break;
      case Step::kRepeat:
        events = pads.Repeat(now);
        break;
    }
    for (std::size_t index = 0; index < events.count; ++index) {
      const platform::PadKeyEvent& event = events.events[index];
      // A repeat is asked about first because it counts as pressed too, as the check below
      // requires of a held key.
      keys.push_back((event.repeat ? "*" : event.pressed ? "+" : "-") + std::string(Name(event.key)));
      // Held is read after the whole step, so this works only while no step both presses and
      // releases the same key. A stick thrown from left to right gives -Left and +Right, two
      // different keys.
      EXPECT_EQ(pads.Held(event.key), event.pressed);
    }
  }
  return keys;
}

struct Case {
  const char* what;
  std::vector<Step> steps;
  std::vector<std::string> keys;
};

void Expect(const std::vector<Case>& cases) {
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    // Run starts without pads, so no case sees what an earlier one left held.
    EXPECT_EQ(Run(test.steps), test.keys);
  }
}

TEST(GamepadKeysTest, ButtonsPressTheirKeys) {
  Expect({
      {"the d-pad",
       {Add(1), Down(1, PadButton::kDpadLeft), Up(1, PadButton::kDpadLeft), Down(1, PadButton::kDpadUp),
        Down(1, PadButton::kDpadRight), Up(1, PadButton::kDpadUp), Up(1, PadButton::kDpadRight),
        Down(1, PadButton::kDpadDown), Up(1, PadButton::kDpadDown)},
       {"+Left", "-Left", "+Up", "+Right", "-Up", "-Right", "+Down", "-Down"}},
      {"Back, Start and the shoulders",
       {Add(1), Down(1, PadButton::kBack), Up(1, PadButton::kBack), Down(1, PadButton::kStart),
        Up(1, PadButton::kStart), Down(1, PadButton::kLeftShoulder), Down(1, PadButton::kRightShoulder),
        Up(1, PadButton::kLeftShoulder), Up(1, PadButton::kRightShoulder)},
       {"+Escape", "-Escape", "+Pause", "-Pause", "+SeekBack", "+SeekForward", "-SeekBack", "-SeekForward"}},
      {"a button held twice is one press",
       {Add(1), Down(1, PadButton::kDpadLeft), Down(1, PadButton::kDpadLeft), Up(1, PadButton::kDpadLeft),
        Up(1, PadButton::kDpadLeft)},
       {"+Left", "-Left"}},
      {"a pad that was never added is not heard",
       {Add(1), Down(2, PadButton::kDpadLeft), Stick(2, PadAxis::kLeftX, -32768), Remove(2)},
       {}},
  });
}

// A direction is pressed at kPressTravel and released only below kReleaseTravel. In the edge case
// kPress presses Right, kPress - 100 and kRelease keep it held, kRelease - 1 releases it, and
// kPress - 1 is then too little to press it again. That script needs the two limits at least 100
// apart.
TEST(GamepadKeysTest, TheStickHasADeadZoneAndHysteresis) {
  constexpr std::int32_t kPress = GamepadKeys::kPressTravel;
  constexpr std::int32_t kRelease = GamepadKeys::kReleaseTravel;
  Expect({
      {"inside a quarter of its travel nothing is pressed",
       {Add(1), Stick(1, PadAxis::kLeftX, kPress - 1), Stick(1, PadAxis::kLeftX, 1 - kPress),
        Stick(1, PadAxis::kLeftY, kPress - 1), Stick(1, PadAxis::kLeftY, 1 - kPress)},
       {}},
      {"a quarter presses, each way on each axis",
       {Add(1), Stick(1, PadAxis::kLeftX, -kPress), Stick(1, PadAxis::kLeftX, 0),
        Stick(1, PadAxis::kLeftX, kPress), Stick(1, PadAxis::kLeftX, 0), Stick(1, PadAxis::kLeftY, -32768),
        Stick(1, PadAxis::kLeftY, 0), Stick(1, PadAxis::kLeftY, 32767), Stick(1, PadAxis::kLeftY, 0)},
       {"+Left", "-Left", "+Right", "-Right", "+Up", "-Up", "+Down", "-Down"}},
      {"a stick resting at the edge does not chatter",
       {Add(1), Stick(1, PadAxis::kLeftX, kPress), Stick(1, PadAxis::kLeftX, kPress - 100),
        Stick(1, PadAxis::kLeftX, kPress + 100), Stick(1, PadAxis::kLeftX, kRelease),
        Stick(1, PadAxis::kLeftX, kPress), Stick(1, PadAxis::kLeftX, kRelease - 1),
        Stick(1, PadAxis::kLeftX, kPress - 1)},
       {"+Right", "-Right"}},
      {"from one side to the other in one move",
       {Add(1), Stick(1, PadAxis::kLeftX, -32768), Stick(1, PadAxis::kLeftX, 32767)},
       {"+Left", "-Left", "+Right"}},
      {"diagonals hold two directions",
       {Add(1), Stick(1, PadAxis::kLeftX, -20000), Stick(1, PadAxis::kLeftY, -20000),
        Stick(1, PadAxis::kLeftX, 0), Stick(1, PadAxis::kLeftY, 0)},
       {"+Left", "+Up", "-Left", "-Up"}},
      {"the stick and the d-pad hold Left together",
       {Add(1), Stick(1, PadAxis::kLeftX, -32768), Down(1, PadButton::kDpadLeft),
        Stick(1, PadAxis::kLeftX, 0), Up(1, PadButton::kDpadLeft)},
       {"+Left", "-Left"}},
  });
}

// A key goes up when its last holder lets go. In the second case pad 1 holds Left and Down and pad
// 2 holds Up and Down, so removing pad 1 releases Left alone. Adding a pad twice is not counted:
// one Remove takes it away, and the Up after it gives nothing.
TEST(GamepadKeysTest, PadsActAsOne) {
  Expect({
      {"a key is held while any pad holds it",
       {Add(1), Add(2), Down(1, PadButton::kDpadLeft), Down(2, PadButton::kDpadLeft),
        Up(1, PadButton::kDpadLeft), Up(2, PadButton::kDpadLeft)},
       {"+Left", "-Left"}},
      {"a pad pulled out releases what it alone held",
       {Add(1), Add(2), Down(1, PadButton::kDpadLeft), Stick(1, PadAxis::kLeftY, 32767),
        Down(2, PadButton::kDpadUp), Down(2, PadButton::kDpadDown), Remove(1)},
       {"+Left", "+Down", "+Up", "-Left"}},
      {"the last pad pulled out releases everything",
       {Add(1), Down(1, PadButton::kDpadLeft), Down(1, PadButton::kBack), Down(1, PadButton::kRightShoulder),
        Remove(1), Remove(1)},
       {"+Left", "+Escape", "+SeekForward", "-Left", "-Escape", "-SeekForward"}},
      {"a pad plugged in again starts with nothing held",
       {Add(1), Down(1, PadButton::kDpadLeft), Remove(1), Add(1), Up(1, PadButton::kDpadLeft),
        Down(1, PadButton::kDpadRight)},
       {"+Left", "-Left", "+Right"}},
      {"a pad added twice is one pad",
       {Add(1), Add(1), Down(1, PadButton::kDpadLeft), Remove(1), Up(1, PadButton::kDpadLeft)},
       {"+Left", "-Left"}},
  });
}

// Pressed at 1000 ms, the key is due at 1500, then at 1533.3 and 1566.7, so the ticks at 1533 and
// 1566 give nothing and those at 1534 and 1567 each give a repeat. The second tick at 1500 shows
// that a repeat is given once.
TEST(GamepadKeysTest, HeldKeysRepeatAtTheKeyboardsPace) {
  // After a long gap one tick gives one repeat, and the next due time stays on the grid of the
  // press: 10,000 less 500 ms is 285 whole thirtieths of a second, so the next is due at 10,033.3
  // ms.
  Expect({
      {"the first repeat after half a second, then 30 a second",
       {Add(1), Down(1, PadButton::kDpadLeft, 1000), Tick(1499), Tick(1500), Tick(1500), Tick(1533),
        Tick(1534), Tick(1566), Tick(1567), Up(1, PadButton::kDpadLeft, 1570), Tick(2500)},
       {"+Left", "*Left", "*Left", "*Left", "-Left"}},
      {"repeats missed while away are not made up",
       {Add(1), Down(1, PadButton::kDpadUp, 0), Tick(10'000), Tick(10'010), Tick(10'034)},
       {"+Up", "*Up", "*Up"}},
      {"each key repeats from its own press; Escape and the pause do not",
       {Add(1), Down(1, PadButton::kDpadLeft, 0), Down(1, PadButton::kBack, 0), Down(1, PadButton::kStart, 0),
        Down(1, PadButton::kLeftShoulder, 200), Tick(500), Tick(700)},
       {"+Left", "+Escape", "+Pause", "+SeekBack", "*Left", "*Left", "*SeekBack"}},
      {"a key held by a second pad keeps its first press's pace",
       {Add(1), Add(2), Down(1, PadButton::kDpadLeft, 0), Down(2, PadButton::kDpadLeft, 400),
        Up(1, PadButton::kDpadLeft, 450), Tick(500)},
       {"+Left", "*Left"}},
      {"a pressed again key waits the delay again",
       {Add(1), Down(1, PadButton::kDpadLeft, 0), Up(1, PadButton::kDpadLeft, 400),
        Down(1, PadButton::kDpadLeft, 450), Tick(600), Tick(950)},
       {"+Left", "-Left", "+Left", "*Left"}},
  });
}

// Hours after the press the next repeat is still found at once, on the pace of the first.
TEST(GamepadKeysTest, RepeatsHoursLaterKeepThePace) {
  GamepadKeys pads;
  pads.AddPad(7);
  pads.Button(7, PadButton::kDpadRight, true, 0);
  constexpr std::uint64_t kHours = 3'600'000'000ull * 1000;
  EXPECT_EQ(pads.Repeat(kHours).count, 1u);
  // The call before this one moved the due time past kHours, so asking again at the same time
  // gives nothing. Each Repeat can change that state, so the order of these calls matters.
  EXPECT_EQ(pads.Repeat(kHours).count, 0u);
  // 1000 hours less the delay is a whole number of thirtieths of a second: a repeat was due then,
  // and the next one is a thirtieth later, rounded down to 33333 microseconds.
  EXPECT_EQ(pads.Repeat(kHours + 33'332).count, 0u);
  EXPECT_EQ(pads.Repeat(kHours + 33'333).count, 1u);
}

}  // namespace
