// Focus and visibility from the window's events.
#include "window/window_focus.h"

namespace kestrum {

// Sorts SDL's window events into two independent facts for the pause, focus and visibility: losing
// focus does not mark the window hidden.
void noteWindowEvent(FocusPause& focus, const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
      focus.focusChanged(false);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      focus.focusChanged(true);
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
      focus.shownChanged(false);
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
      focus.shownChanged(true);
      break;
    // Moves, resizes and the close request change neither; WindowHost::handle notes the close
    // before calling this.
    default:
      break;
  }
}

}  // namespace kestrum
