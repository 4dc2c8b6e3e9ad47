// The icon comes built in, drawn by the data-set generator at build time.
#include "window/window_icon.h"

#include <cstddef>

#include "window_icon_pixels.h"

namespace kestrum {

void setWindowIcon(SDL_Window* window) {
  static_assert(sizeof windowIconPixels == std::size_t{4} * windowIconSize * windowIconSize);
  // SDL copies the pixels; its surface only borrows them until then.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<unsigned char*>(windowIconPixels), windowIconSize, windowIconSize, 32,
      4 * windowIconSize, SDL_PIXELFORMAT_ABGR8888);
  if (icon == nullptr) return;  // the window simply keeps the desktop's default icon
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

}  // namespace kestrum
