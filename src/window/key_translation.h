// From SDL's keyboard events to the keys of the PC keyboard queue, and the host's own keys.
#pragma once

#include <SDL.h>

#include <vector>

#include "runtime/key.h"

namespace kestrum {

// Keys that the window keeps for itself; they never reach the keyboard queue.
enum class HostCommand { none, toggleFullscreen, saveScreenshot };

struct TypedKeys {
  std::vector<Key> keys;
  HostCommand command = HostCommand::none;
};

// Characters come from SDL's text input, so that the user's layout, Shift, Caps Lock, Num Lock
// and dead keys decide them; everything else comes from the key events. A key pressed with Ctrl
// or Alt gives its code from the key event, and the text that may follow it is dropped.
class KeyTranslator {
 public:
  TypedKeys translate(const SDL_Event& event);

 private:
  TypedKeys keyDown(const SDL_KeyboardEvent& event);
  TypedKeys textInput(const SDL_TextInputEvent& event) const;

  bool dropText_ = false;
};

}  // namespace kestrum
