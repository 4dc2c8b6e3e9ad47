// From SDL's keyboard events to the keys of the PC keyboard queue, and the host's own keys.
#pragma once

#include <SDL.h>

#include <optional>
#include <vector>

#include "app/controls.h"
#include "runtime/key.h"

namespace kestrum {

// Keys that the window keeps for itself; they never reach the keyboard queue.
enum class HostCommand { none, toggleFullscreen, saveScreenshot, quit };

struct TypedKeys {
  std::vector<Key> keys;
  HostCommand command = HostCommand::none;
};

// Characters come from SDL's text input, so that the user's layout, Shift, Caps Lock, Num Lock
// and dead keys decide them; everything else comes from the key events. A key pressed with Ctrl
// or Alt gives its code from the key event, and the text that may follow it is dropped.
// In the modern style (controls.h) the arrows and the keypad type "8" and "2", and a few keys
// are the window's own.
class KeyTranslator {
 public:
  explicit KeyTranslator(KeyStyle style = KeyStyle::modern) : style_(style) {}
  TypedKeys translate(const SDL_Event& event);

 private:
  // The modern controls' meaning of the key, when it has one in this style.
  std::optional<TypedKeys> control(const SDL_KeyboardEvent& event, bool control) const;

  TypedKeys keyDown(const SDL_KeyboardEvent& event);
  TypedKeys textInput(const SDL_TextInputEvent& event) const;

  KeyStyle style_;
  bool dropText_ = false;
};

// What a control does, as keys and a command of the window.
TypedKeys typedKeysOf(const ControlAction& action);

}  // namespace kestrum
