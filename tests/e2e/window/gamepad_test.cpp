// Gamepads through SDL's virtual joystick: plugged in and out, buttons and stick as the game's
// keys, held directions repeating, and the window's commands.
#include <SDL.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include "e2e/window/x_display.h"
#include "window/gamepads.h"

namespace kestrum {
namespace {

using std::chrono::milliseconds;

const ControlAction types8{Key::ofCharacter('8'), ControlCommand::none};
const ControlAction types2{Key::ofCharacter('2'), ControlCommand::none};
const ControlAction typesJ{Key::ofCharacter('J'), ControlCommand::none};
const ControlAction typesN{Key::ofCharacter('N'), ControlCommand::none};
// Quitting is a command and types no key, so the key is empty.
const ControlAction quits{std::nullopt, ControlCommand::quit};
using Actions = std::vector<ControlAction>;

// SDL with its video on a virtual X server, as in the game's window.
class GamepadTest : public ::testing::Test {
 protected:
  // The environment has to be set before SDL_Init, which chooses its video driver and display from
  // it. Without the Wayland variable SDL is not drawn to the desktop session of whoever runs the
  // tests.
  void SetUp() override {
    ::setenv("DISPLAY", display.name().c_str(), 1);
    ::unsetenv("WAYLAND_DISPLAY");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // The gamepads are made only now, because SDL must be running first; the optional is what
    // allows the delay.
    pads.emplace();
  }
  // The joystick and the gamepads have to go while SDL is still up, so SDL_Quit comes last.
  void TearDown() override {
    if (joystick != nullptr) SDL_JoystickClose(joystick);
    pads.reset();
    SDL_Quit();
  }

  // A virtual pad with every button and axis of SDL's game controller, in SDL's order.
  void plugIn() {
    SDL_VirtualJoystickDesc pad{};
    pad.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    pad.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    pad.naxes = SDL_CONTROLLER_AXIS_MAX;
    pad.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    pad.name = "kestrum test pad";
    device = SDL_JoystickAttachVirtualEx(&pad);
    ASSERT_GE(device, 0) << SDL_GetError();
    joystick = SDL_JoystickOpen(device);
    ASSERT_NE(joystick, nullptr) << SDL_GetError();
  }
  // Closes the handle before the device is detached, and clears it so that TearDown does not close
  // it a second time.
  void unplug() {
    SDL_JoystickClose(joystick);
    joystick = nullptr;
    ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0) << SDL_GetError();
  }
  // The events SDL has, through the gamepads, at `now`.
  Actions events(Clock::time_point now) {
    Actions actions;
    SDL_Event event;
    // Changes to the virtual pad become events when SDL is pumped. The queue is then emptied, so
    // each call returns only what happened since the last one.
    SDL_PumpEvents();
    while (SDL_PollEvent(&event) == 1) {
      for (const auto& action : pads->handle(event, now)) actions.push_back(action);
    }
    return actions;
  }
  Actions button(SDL_GameControllerButton which, bool down, Clock::time_point now) {
    SDL_JoystickSetVirtualButton(joystick, which, down ? 1 : 0);
    return events(now);
  }
  // Positive values push the stick down and negative ones up, as on SDL's vertical axes.
  Actions stick(int value, Clock::time_point now) {
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(value));
    return events(now);
  }

  test_support::VirtualDisplay display;
  std::optional<Gamepads> pads;
  int device = -1;
  SDL_Joystick* joystick = nullptr;
  // All times are counted from this one and passed in, so the tests check delays without waiting
  // for them.
  const Clock::time_point t0 = Clock::now();
};

TEST_F(GamepadTest, APadPluggedInWhileRunningTypesTheAnswers) {
  EXPECT_EQ(pads->connected(), 0u);
  plugIn();
  // The gamepads learn of the new pad from its event; until that has been handled nothing is
  // connected.
  events(t0);
  ASSERT_EQ(pads->connected(), 1u) << "opened as a game controller";
  EXPECT_EQ(button(SDL_CONTROLLER_BUTTON_A, true, t0), Actions{typesJ});
  EXPECT_EQ(button(SDL_CONTROLLER_BUTTON_A, false, t0), Actions{});
  EXPECT_EQ(button(SDL_CONTROLLER_BUTTON_START, true, t0), Actions{typesJ});
  EXPECT_EQ(button(SDL_CONTROLLER_BUTTON_START, false, t0), Actions{});
  EXPECT_EQ(button(SDL_CONTROLLER_BUTTON_B, true, t0), Actions{typesN});
  EXPECT_EQ(button(SDL_CONTROLLER_BUTTON_B, false, t0), Actions{});
  EXPECT_EQ(button(SDL_CONTROLLER_BUTTON_X, true, t0), Actions{}) << "no game key";
}

TEST_F(GamepadTest, GuideOrBackWithStartQuits) {
  plugIn();
  events(t0);
  EXPECT_EQ(button(SDL_CONTROLLER_BUTTON_GUIDE, true, t0), Actions{quits});
  // Guide is let go first, so that what follows depends on Back and Start alone.
  button(SDL_CONTROLLER_BUTTON_GUIDE, false, t0);
  EXPECT_EQ(button(SDL_CONTROLLER_BUTTON_BACK, true, t0), Actions{typesN}) << "Back alone is N";
  // Back is still down, which turns Start from an answer of J into quitting.
  EXPECT_EQ(button(SDL_CONTROLLER_BUTTON_START, true, t0), Actions{quits});
}

TEST_F(GamepadTest, DpadAndStickMoveAndRepeatLikeAHeldKey) {
  plugIn();
  events(t0);
  EXPECT_EQ(button(SDL_CONTROLLER_BUTTON_DPAD_UP, true, t0), Actions{types8});
  // Nothing is due at 400 ms, one repeat at 500 ms and another 34 ms later: a long delay first,
  // then short steps.
  EXPECT_TRUE(pads->repeats(t0 + milliseconds(400)).empty()) << "not before the delay";
  EXPECT_EQ(pads->repeats(t0 + milliseconds(500)), Actions{types8});
  EXPECT_EQ(pads->repeats(t0 + milliseconds(534)), Actions{types8});
  button(SDL_CONTROLLER_BUTTON_DPAD_UP, false, t0 + milliseconds(540));
  EXPECT_TRUE(pads->repeats(t0 + milliseconds(2000)).empty()) << "let go";

  // Later than every time used above, so the stick's part starts afresh and time never runs
  // backwards.
  const auto t1 = t0 + milliseconds(3000);
  EXPECT_EQ(stick(20000, t1), Actions{types2}) << "pushed down past the threshold";
  // Letting go takes a smaller value than pushing: 12000 keeps a direction that is already held,
  // while -12000 from rest, below, does not start one.
  EXPECT_EQ(stick(12000, t1), Actions{}) << "eased back, still held: no new key";
  EXPECT_EQ(stick(4000, t1), Actions{}) << "let go";
  EXPECT_EQ(stick(-12000, t1), Actions{}) << "not far enough up";
  EXPECT_EQ(stick(-30000, t1), Actions{types8});
  EXPECT_EQ(pads->repeats(t1 + milliseconds(500)), Actions{types8}) << "held up, repeats";
  // The d-pad pressed while the stick holds the same way is the same held direction.
  EXPECT_EQ(button(SDL_CONTROLLER_BUTTON_DPAD_UP, true, t1), Actions{});
}

TEST_F(GamepadTest, UnpluggedAndPluggedInAgain) {
  plugIn();
  events(t0);
  ASSERT_EQ(pads->connected(), 1u);
  unplug();
  events(t0);
  EXPECT_EQ(pads->connected(), 0u);
  // Makes a new device and a new handle. The A button at the end shows that the pad is not just
  // counted but also heard again.
  plugIn();
  events(t0);
  ASSERT_EQ(pads->connected(), 1u);
  EXPECT_EQ(button(SDL_CONTROLLER_BUTTON_A, true, t0), Actions{typesJ});
}

}  // namespace
}  // namespace kestrum
