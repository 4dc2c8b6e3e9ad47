// The focus pause told what SDL's window events say of focus and visibility.
#pragma once

#include <SDL.h>

#include "host/focus_pause.h"

namespace kestrum {

void noteWindowEvent(FocusPause& focus, const SDL_WindowEvent& event);

}  // namespace kestrum
