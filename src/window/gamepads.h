// Gamepads through SDL's game controller interface, plugged in and out while the game runs:
// their buttons become the game's keys and the window's commands.
#pragma once

#include <SDL.h>

#include <memory>
#include <vector>

#include "app/controls.h"
#include "app/key_repeat.h"
#include "os/clock.h"

namespace kestrum {

struct GameControllerCloser {
  void operator()(SDL_GameController* controller) const { SDL_GameControllerClose(controller); }
};
using GameControllerPtr = std::unique_ptr<SDL_GameController, GameControllerCloser>;

class Gamepads {
 public:
  // The left stick counts as pushed beyond the first value and as let go below the second, so
  // that a stick resting near the edge does not type a stream of keys.
  static constexpr int stickPushed = 16000;
  static constexpr int stickReleased = 8000;

  // Starts SDL's game controller subsystem; SDL then reports the pads already plugged in.
  Gamepads();
  ~Gamepads();
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;

  // What a controller event does; other events do nothing.
  std::vector<ControlAction> handle(const SDL_Event& event, Clock::time_point now);
  // The keys of directions held long enough to repeat.
  std::vector<ControlAction> repeats(Clock::time_point now);
  std::size_t connected() const { return pads_.size(); }

 private:
  struct Direction {
    bool dpad = false;
    bool stick = false;
    bool held = false;  // by either, as last seen
    KeyRepeat repeat;
  };
  struct Pad {
    GameControllerPtr controller;
    SDL_JoystickID id = -1;
    Direction up, down;
    bool back = false;
    bool start = false;
  };

  Pad* find(SDL_JoystickID id);
  void added(int deviceIndex);
  // The d-pad or the stick of one direction changed: its key goes when either first holds it.
  static void moved(Direction& direction, ControlInput input, Clock::time_point now,
                    std::vector<ControlAction>& actions);
  void button(Pad& pad, const SDL_ControllerButtonEvent& event, Clock::time_point now,
              std::vector<ControlAction>& actions);

  bool started_ = false;
  std::vector<Pad> pads_;
};

}  // namespace kestrum
