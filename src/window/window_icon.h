// The project's icon on the window, for the title bar and the task switcher.
#pragma once

#include <SDL.h>

namespace kestrum {

void setWindowIcon(SDL_Window* window);

}  // namespace kestrum
