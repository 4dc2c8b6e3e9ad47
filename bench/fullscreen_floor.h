/* Included ahead of the floor's own source (gcc -include), it makes the floor's window cover the
   whole screen, as a fullscreen window does: a borderless window at the display's bounds, which
   needs no window manager (SDL's fullscreen asks one, and an X server alone has none). */
#include <SDL.h>

static SDL_Window* fullscreenFloorWindow(const char* title) {
  SDL_Rect bounds;
  if (SDL_GetDisplayBounds(0, &bounds) != 0) return NULL;
  return SDL_CreateWindow(title, bounds.x, bounds.y, bounds.w, bounds.h, SDL_WINDOW_BORDERLESS);
}

#define SDL_CreateWindow(title, x, y, width, height, flags) fullscreenFloorWindow(title)
