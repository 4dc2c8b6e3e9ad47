// Setting the window's icon from the pixels the build drew.
#include "window/window_icon.h"

#include <memory>

namespace kestrum {
namespace {

struct SurfaceDeleter {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};

}  // namespace

void setWindowIcon(SDL_Window* window) {
  // SDL only reads the pixels, and copies them before the surface goes.
  void* pixels = const_cast<std::uint8_t*>(windowIconPixels.data());
  constexpr int size = static_cast<int>(windowIconSize);
  const std::unique_ptr<SDL_Surface, SurfaceDeleter> icon(
      SDL_CreateRGBSurfaceWithFormatFrom(pixels, size, size, 32, size * 4, SDL_PIXELFORMAT_RGBA32));
  if (icon) SDL_SetWindowIcon(window, icon.get());
}

}  // namespace kestrum
