// From SDL's keyboard events to the controls' key presses, whose keys reach the keyboard queue.
#pragma once

#include <SDL.h>

#include <optional>

#include "app/controls_keyboard.h"

namespace kestrum {

// Characters come from SDL's text input, so that the user's layout, Shift, Caps Lock, Num Lock
// and dead keys decide them; everything else comes from the key events, through the controls
// (app/controls_keyboard.h). A key pressed with Ctrl or Alt gives its code from the key event,
// and the text that may follow it is dropped.
class KeyTranslator {
 public:
  explicit KeyTranslator(KeyStyle style = KeyStyle::modern,
                         std::optional<KeyPlace> clipKey = defaultClipKey,
                         std::optional<KeyPlace> screenshotKey = defaultScreenshotKey)
      : style_(style), clipKey_(clipKey), screenshotKey_(screenshotKey) {}
  TypedKeys translate(const SDL_Event& event);

 private:
  TypedKeys textInput(const SDL_TextInputEvent& event) const;

  KeyStyle style_;
  std::optional<KeyPlace> clipKey_;
  std::optional<KeyPlace> screenshotKey_;
  bool dropText_ = false;
};

// An SDL key event in the controls' words.
KeyPress keyPressOf(const SDL_KeyboardEvent& event);

}  // namespace kestrum
