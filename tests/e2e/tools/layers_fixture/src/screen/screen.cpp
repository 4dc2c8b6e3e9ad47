/*
 * Multiplies SDL's width by lowest(), keeping the SDL include out of screen.h.
 */
#include "screen/screen.h"

#include <SDL.h>

#include "low/low.h"

int screenWidth() {
  return sdlWidth() * lowest();
}
