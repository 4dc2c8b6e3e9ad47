// Opening the window: size from the scale or the desktop, a renderer without vsync.
#include "window/display_window.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "window/screen_layout.h"

namespace kestrum {
namespace {

// SDL falls back on drivers that show nothing; a window that nobody can see is no display.
void useVisibleDriversOnly() {
  if (std::getenv("SDL_VIDEODRIVER") != nullptr) return;  // the user's own choice stands
  std::string drivers;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const std::string name = SDL_GetVideoDriver(i);
    if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
    drivers += (drivers.empty() ? "" : ",") + name;
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
}

}  // namespace

std::unique_ptr<DisplayWindow> DisplayWindow::open(const WindowSettings& settings,
                                                   std::string& why) {
  // The host's own handlers decide what SIGINT and SIGTERM do.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The frame clock sets the pace; a present that waited for the display would hold it back.
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  useVisibleDriversOnly();

  auto display = std::make_unique<DisplayWindow>();
  if (!display->video_.start()) {
    why = SDL_GetError();
    return nullptr;
  }
  int scale = settings.scale.value_or(0);
  if (scale == 0) {
    SDL_DisplayMode desktop{};
    scale = SDL_GetDesktopDisplayMode(0, &desktop) == 0
                ? defaultScale(desktop.w, desktop.h, settings.fourByThree)
                : 2;
  }
  const WindowSize size = windowSizeAtScale(scale, settings.fourByThree);
  // Hidden until the renderer is there: SDL may have to make the window again for it.
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  display->window_.reset(SDL_CreateWindow("Kestrum", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          size.width, size.height, flags));
  if (!display->window_) {
    why = SDL_GetError();
    return nullptr;
  }
  const WindowSize smallest = windowSizeAtScale(1, settings.fourByThree);
  SDL_SetWindowMinimumSize(display->window_.get(), smallest.width, smallest.height);

  display->renderer_.reset(SDL_CreateRenderer(
      display->window_.get(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE));
  if (!display->renderer_) {
    display->renderer_.reset(SDL_CreateRenderer(display->window_.get(), -1, 0));
  }
  if (!display->renderer_) {
    why = SDL_GetError();
    return nullptr;
  }
  try {
    display->presenter_ =
        std::make_unique<Presenter>(display->renderer_.get(), settings.fourByThree);
  } catch (const std::exception& error) {
    why = error.what();
    return nullptr;
  }
  SDL_ShowWindow(display->window_.get());
  SDL_StartTextInput();
  return display;
}

void DisplayWindow::toggleFullscreen() {
  const bool full = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  presenter_->invalidate();
}

}  // namespace kestrum
