// Opening and closing pads as they come and go, and their buttons as keys.
#include "window/gamepads.h"

#include <algorithm>

namespace kestrum {
namespace {

// Turns SDL controller events into control actions, keeping an entry for each open pad that is
// looked up by instance id. Button and axis events update that pad's state and append to a vector
// the caller gets back; an input for which controlAction gives nothing adds nothing. The d-pad and
// the stick share one held state a direction, which also starts and stops its key repeat. Further
// keys of a held direction come from repeats(), so it has to be called while no events arrive.
void add(std::vector<ControlAction>& actions, ControlInput input) {
  if (auto action = controlAction(input, KeyStyle::modern)) actions.push_back(*action);
}

}  // namespace

Gamepads::Gamepads() : started_(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {}

Gamepads::~Gamepads() {
  // The controllers are closed while the subsystem still runs: left to the member's own
  // destructor, they would be closed after SDL_QuitSubSystem.
  pads_.clear();
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// The pointer leads into the vector, so it is good only until a pad is added or removed.
Gamepads::Pad* Gamepads::find(SDL_JoystickID id) {
  const auto at =
      std::find_if(pads_.begin(), pads_.end(), [id](const Pad& p) { return p.id == id; });
  return at == pads_.end() ? nullptr : &*at;
}

void Gamepads::added(int deviceIndex) {
  GameControllerPtr controller(SDL_GameControllerOpen(deviceIndex));
  if (!controller) return;  // a joystick SDL has no game controller mapping for
  // The added event carries a device index, the later events of the pad its instance id, so the id
  // is what is kept.
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller.get()));
  // SDL counts the opens of a controller, so the handle closed on this return gives back just the
  // second open.
  if (find(id) != nullptr) return;  // reported twice: already open
  Pad pad;
  pad.controller = std::move(controller);
  pad.id = id;
  pads_.push_back(std::move(pad));
}

std::vector<ControlAction> Gamepads::handle(const SDL_Event& event, Clock::time_point now) {
  std::vector<ControlAction> actions;
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      added(event.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      // Erasing the pad closes its controller and ends its held directions and their repeats.
      std::erase_if(pads_, [&](const Pad& p) { return p.id == event.cdevice.which; });
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (Pad* pad = find(event.cbutton.which)) button(*pad, event.cbutton, now, actions);
      break;
    case SDL_CONTROLLERAXISMOTION: {
      Pad* pad = find(event.caxis.which);
      if (pad == nullptr || event.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY) break;
      const int value = event.caxis.value;  // negative is up
      // Up begins at -16000 and lasts until -8000: a stick going from -17000 back to -10000 stays
      // up, while one reaching -10000 from rest is not up yet.
      const bool up = value <= -stickPushed || (pad->up.stick && value < -stickReleased);
      const bool down = value >= stickPushed || (pad->down.stick && value > stickReleased);
      pad->up.stick = up;
      pad->down.stick = down;
      moved(pad->up, ControlInput::padUp, now, actions);
      moved(pad->down, ControlInput::padDown, now, actions);
      break;
    }
    default:
      break;
  }
  return actions;
}

void Gamepads::moved(Direction& direction, ControlInput input, Clock::time_point now,
                     std::vector<ControlAction>& actions) {
  // Pressing the d-pad while the stick is already held, then letting the stick go, gives no second
  // key and leaves the repeat running: only the last of the two to be let go releases it.
  const bool wasHeld = direction.held;
  direction.held = direction.dpad || direction.stick;
  if (direction.held && !wasHeld) {
    add(actions, input);
    direction.repeat.press(now);
  } else if (!direction.held && wasHeld) {
    direction.repeat.release();
  }
}

void Gamepads::button(Pad& pad, const SDL_ControllerButtonEvent& event, Clock::time_point now,
                      std::vector<ControlAction>& actions) {
  const bool down = event.state == SDL_PRESSED;
  switch (event.button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      pad.up.dpad = down;
      moved(pad.up, ControlInput::padUp, now, actions);
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      pad.down.dpad = down;
      moved(pad.down, ControlInput::padDown, now, actions);
      break;
    case SDL_CONTROLLER_BUTTON_A:
      if (down) add(actions, ControlInput::padA);
      break;
    case SDL_CONTROLLER_BUTTON_B:
      if (down) add(actions, ControlInput::padB);
      break;
    case SDL_CONTROLLER_BUTTON_GUIDE:
      if (down) add(actions, ControlInput::padGuide);
      break;
    case SDL_CONTROLLER_BUTTON_START:
    case SDL_CONTROLLER_BUTTON_BACK: {
      const bool start = event.button == SDL_CONTROLLER_BUTTON_START;
      (start ? pad.start : pad.back) = down;
      if (!down) break;
      // The new state is stored before this test, so whichever button goes down second gives the
      // combined action; the first has already given its own.
      if (pad.start && pad.back) {
        add(actions, ControlInput::padBackAndStart);
      } else {
        add(actions, start ? ControlInput::padStart : ControlInput::padBack);
      }
      break;
    }
    default:
      break;
  }
}

std::vector<ControlAction> Gamepads::repeats(Clock::time_point now) {
  std::vector<ControlAction> actions;
  for (Pad& pad : pads_) {
    if (pad.up.repeat.due(now)) add(actions, ControlInput::padUp);
    if (pad.down.repeat.due(now)) add(actions, ControlInput::padDown);
  }
  return actions;
}

}  // namespace kestrum
