/*
 * Drives SDL virtual joysticks through SdlGamepads and checks which demo key events come out. A
 * test changes a button or an axis, then DemoKeys pumps SDL, drains the queue through Take and
 * ToDemoEvent, and returns the results as short texts to compare. Since the queue is emptied on
 * each call, an expectation covers just what changed since the call before. The fixture starts its
 * one SdlGamepads before a joystick is attached, and closes the joysticks still open before SDL
 * shuts down.
 */
#include "platform/backends/sdl/sdl_gamepads.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/win32_types.h"

namespace {

using platform::SdlGamepads;

// SDL's virtual joysticks stand for the pads: plugged in, steered and pulled out, with no video
// and no device of the machine's.
class SdlGamepadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only the virtual pads: the machine's own devices stay out of the test.
    SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
    SDL_SetHint(SDL_HINT_JOYSTICK_RAWINPUT, "0");
    // The hints come first so that they already hold when SDL brings up its joystick drivers.
    ASSERT_TRUE(pads_.Start()) << SDL_GetError();
  }
  void TearDown() override {
    // Has to precede SDL_Quit, after which these pointers are no longer valid. PullOut removes the
    // joysticks it closes from the list, so none is closed twice.
    for (SDL_Joystick* joystick : joysticks_) SDL_JoystickClose(joystick);
    pads_.Stop();
    SDL_Quit();
  }

  // Plugs in a virtual pad with every button and axis of a game controller; returns its joystick.
  SDL_Joystick* PlugIn() {
    SDL_VirtualJoystickDesc description{};
    description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    description.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    description.naxes = SDL_CONTROLLER_AXIS_MAX;
    description.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    description.name = "a virtual pad";
    const int device = SDL_JoystickAttachVirtualEx(&description);
    // EXPECT, not ASSERT: gtest's fatal assertions work only in functions that return void.
    EXPECT_GE(device, 0) << SDL_GetError();
    SDL_Joystick* joystick = SDL_JoystickOpen(device);
    EXPECT_NE(joystick, nullptr) << SDL_GetError();
    joysticks_.push_back(joystick);
    return joystick;
  }

  void PullOut(SDL_Joystick* joystick) {
    // Looked up before the close, which ends the use of the pointer; detaching wants the index,
    // not the joystick.
    const int device = DeviceIndex(joystick);
    std::erase(joysticks_, joystick);
    SDL_JoystickClose(joystick);
    ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0) << SDL_GetError();
  }

  // SDL's device indices shift as devices come and go, while an instance ID stays with its device.
  // Tests therefore keep the joystick and ask for its index when they need it; -1 means it is no
  // longer attached.
  static int DeviceIndex(SDL_Joystick* joystick) {
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
    for (int device = 0; device < SDL_NumJoysticks(); ++device)
      if (SDL_JoystickGetDeviceInstanceID(device) == id) return device;
    return -1;
  }

  // What the demo's keys became after SDL gathered its events, as "+VK" and "-VK" (hexadecimal).
  std::vector<std::string> DemoKeys() {
    // The virtual setters only store the new state; pumping makes SDL compare it with the old one
    // and queue events. A press and release between two pumps would go unseen.
    SDL_PumpEvents();
    std::vector<std::string> keys;
    SDL_Event event;
    // Takes one event at a time without pumping again, so the loop ends once the queue is empty.
    // Events of every type are handed to Take, not only those of buttons and axes.
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
      const platform::PadKeyEvents pad = pads_.Take(event, now_);
      for (std::size_t index = 0; index < pad.count; ++index) {
        const platform::Event demo = SdlGamepads::ToDemoEvent(pad.events[index]);
        char text[16];
        // VK_LEFT is 0x25, so a press reads "+25", a repeated press "+25*" and a release "-25".
        std::snprintf(text, sizeof text, "%c%02X%s", demo.kind == platform::EventKind::KeyDown ? '+' : '-',
                      demo.virtualKey, demo.repeat ? "*" : "");
        keys.emplace_back(text);
      }
    }
    return keys;
  }

  SdlGamepads pads_;
  std::vector<SDL_Joystick*> joysticks_;
  // Stays 0 in these tests, so each press is taken at time 0 and repeat times count from there.
  std::uint64_t now_ = 0;
};

// Matches what DemoKeys writes for a first press. It has no "*", so a repeat where a fresh press
// is expected fails the comparison.
std::string Down(WPARAM key) {
  char text[8];
  std::snprintf(text, sizeof text, "+%02X", static_cast<unsigned>(key));
  return text;
}
std::string Up(WPARAM key) {
  char text[8];
  std::snprintf(text, sizeof text, "-%02X", static_cast<unsigned>(key));
  return text;
}

TEST_F(SdlGamepadsTest, ADpadAndAStickSteerAndBackIsEscape) {
  SDL_Joystick* pad = PlugIn();
  ASSERT_TRUE(SDL_IsGameController(DeviceIndex(pad))) << "SDL gave the virtual pad no mapping";
  // Drains the events of plugging in, and shows that a new pad presses nothing by itself.
  EXPECT_EQ(DemoKeys(), std::vector<std::string>{});
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
  EXPECT_EQ(DemoKeys(), std::vector<std::string>{Down(VK_LEFT)});
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0);
  EXPECT_EQ(DemoKeys(), std::vector<std::string>{Up(VK_LEFT)});
  // SDL's vertical axes are negative upwards, so the lowest value is the stick pushed fully up.
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, -32768);
  EXPECT_EQ(DemoKeys(), std::vector<std::string>{Down(VK_UP)});
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, -7000);  // inside the press, outside the release
  EXPECT_EQ(DemoKeys(), std::vector<std::string>{});
  // At -7000, about a fifth of the full travel, Up was still held; the centre lets it go.
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 0);
  EXPECT_EQ(DemoKeys(), std::vector<std::string>{Up(VK_UP)});
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX, 32767);  // the right stick presses nothing
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
  EXPECT_EQ(DemoKeys(), std::vector<std::string>{});
  // The A button and the right stick are still held here, and still add nothing to the list.
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_BACK, 1);
  EXPECT_EQ(DemoKeys(), std::vector<std::string>{Down(VK_ESCAPE)});
}

// Start and the shoulders, which a player of runs takes, are keys of their own that no keyboard
// key gives.
TEST_F(SdlGamepadsTest, StartAndTheShouldersAreTheGamepadsOwnKeys) {
  SDL_Joystick* pad = PlugIn();
  EXPECT_EQ(DemoKeys(), std::vector<std::string>{});
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_START, 1);
  EXPECT_EQ(DemoKeys(), std::vector<std::string>{Down(VK_GAMEPAD_MENU)});
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 1);
  EXPECT_EQ(DemoKeys(), std::vector<std::string>{Down(VK_GAMEPAD_LEFT_SHOULDER)});
  // Start and the left shoulder are still down, so this also shows that the three are held
  // independently and that held keys are not reported anew.
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 1);
  EXPECT_EQ(DemoKeys(), std::vector<std::string>{Down(VK_GAMEPAD_RIGHT_SHOULDER)});
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_START, 0);
  EXPECT_EQ(DemoKeys(), std::vector<std::string>{Up(VK_GAMEPAD_MENU)});
}

TEST_F(SdlGamepadsTest, APadPulledOutWhileLeftIsHeldLeavesNoKeyHeld) {
  SDL_Joystick* first = PlugIn();
  SDL_Joystick* second = PlugIn();
  EXPECT_EQ(DemoKeys(), std::vector<std::string>{});
  SDL_JoystickSetVirtualButton(first, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
  // Both pads now hold Left, yet one press is expected: a key goes down with its first holder. The
  // expected order is the same whichever pad SDL reports first, as the second pad's horizontal
  // axis comes before its vertical one.
  SDL_JoystickSetVirtualAxis(second, SDL_CONTROLLER_AXIS_LEFTX, -32768);
  SDL_JoystickSetVirtualAxis(second, SDL_CONTROLLER_AXIS_LEFTY, 32767);
  EXPECT_EQ(DemoKeys(), (std::vector<std::string>{Down(VK_LEFT), Down(VK_DOWN)}));
  ASSERT_NO_FATAL_FAILURE(PullOut(second));
  EXPECT_EQ(DemoKeys(), std::vector<std::string>{Up(VK_DOWN)});  // the first still holds Left
  // The last holder of Left goes, so its release comes now although the button itself was never
  // let go.
  ASSERT_NO_FATAL_FAILURE(PullOut(first));
  EXPECT_EQ(DemoKeys(), std::vector<std::string>{Up(VK_LEFT)});
  // Plugged in again, a pad starts with nothing held.
  SDL_Joystick* again = PlugIn();
  EXPECT_EQ(DemoKeys(), std::vector<std::string>{});
  SDL_JoystickSetVirtualButton(again, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1);
  EXPECT_EQ(DemoKeys(), std::vector<std::string>{Down(VK_RIGHT)});
}

TEST_F(SdlGamepadsTest, HeldKeysRepeatOnTheClockHandedIn) {
  SDL_Joystick* pad = PlugIn();
  EXPECT_EQ(DemoKeys(), std::vector<std::string>{});
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1);
  EXPECT_EQ(DemoKeys(), std::vector<std::string>{Down(VK_RIGHT)});
  // The press was taken at 0, so the first repeat is due at exactly 500'000 and not one unit
  // sooner. Repeat is called directly because no SDL event stands behind it.
  EXPECT_EQ(pads_.Repeat(499'999).count, 0u);
  const platform::PadKeyEvents repeat = pads_.Repeat(500'000);
  ASSERT_EQ(repeat.count, 1u);
  const platform::Event demo = SdlGamepads::ToDemoEvent(repeat.events[0]);
  EXPECT_EQ(demo.kind, platform::EventKind::KeyDown);
  EXPECT_EQ(demo.virtualKey, VK_RIGHT);
  EXPECT_TRUE(demo.repeat);
}

// Without the subsystem started, events are not taken; stopping twice is stopping once.
TEST(SdlGamepadsStoppedTest, TakesNothingAndStopsOnce) {
  // Made outside the fixture, whose SetUp would already have started it.
  SdlGamepads pads;
  SDL_Event event{};
  event.type = SDL_CONTROLLERBUTTONDOWN;
  event.cbutton.button = SDL_CONTROLLER_BUTTON_DPAD_LEFT;
  EXPECT_EQ(pads.Take(event, 0).count, 0u);
  // Stopping before any start must do no harm and must leave a later Start working.
  pads.Stop();
  ASSERT_TRUE(pads.Start()) << SDL_GetError();
  SDL_Quit();  // closes every pad itself
  pads.Stop();
  // With 0, SDL_WasInit returns the mask of all running subsystems, so this shows that the late
  // Stop left none running.
  EXPECT_EQ(SDL_WasInit(0), 0u);
}

}  // namespace
