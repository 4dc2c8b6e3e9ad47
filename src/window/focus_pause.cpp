// Focus and visibility from the window's events.
#include "window/focus_pause.h"

namespace kestrum {

// Keeps two independent flags from the window's events, one for focus and one for being hidden. A
// window can thus be visible yet unfocused, and events outside these cases leave both flags as
// they were.
void FocusPause::handle(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
      focused_ = false;
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      focused_ = true;
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
      hidden_ = true;
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
      hidden_ = false;
      break;
    default:
      break;
  }
}

}  // namespace kestrum
