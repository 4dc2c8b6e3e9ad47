// Telling SDL to show or hide the arrow, only when that changes.
#include "window/mouse_arrow.h"

namespace kestrum {

void MouseArrow::update(Clock::time_point now, bool fullscreen) {
  const int show = !fullscreen && now - lastMoved_ < showFor ? SDL_ENABLE : SDL_DISABLE;
  if (show == shown_) return;
  SDL_ShowCursor(show);
  shown_ = show;
}

}  // namespace kestrum
