// Opening the window: size from the scale or the desktop, the way to draw, no vsync.
#include "window/display_window.h"

#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/screen_layout.h"
#include "os/event_wait.h"
#include "os/stop_signals.h"
#include "window/software_opengl.h"
#include "window/window_icon.h"
#include "window/window_placement.h"
#include "window/window_title.h"
#include "window/x11_display.h"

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

// The window's class, by which a dock matches it with the desktop entry's StartupWMClass
// (under Wayland its app id, matched the same way). SDL would take the executable's name, so a
// copy or a link under another name would be another program to the dock.
constexpr const char* windowClass = "kestrum";

void nameTheWindowsClass() {
  // A user's own choice stands, as SDL documents these variables.
  SDL_setenv("SDL_VIDEO_X11_WMCLASS", windowClass, 0);
  SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", windowClass, 0);
}

// Whether the renderer draws on a graphics card: not SDL's software renderer, and not an
// OpenGL whose renderer string names a software rasterizer.
bool drawsOnGraphicsCard(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE) != 0 ||
      (info.flags & SDL_RENDERER_ACCELERATED) == 0) {
    return false;
  }
  if (SDL_GL_GetCurrentContext() == nullptr) return true;  // Direct3D, Metal: a card's
  using GetString = const unsigned char* (*)(unsigned int);
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned int rendererName = 0x1F01;  // GL_RENDERER
  const unsigned char* name = getString != nullptr ? getString(rendererName) : nullptr;
  return name != nullptr && !isSoftwareOpenGl(reinterpret_cast<const char*>(name));
}

}  // namespace

std::optional<double> DisplayWindow::refreshRate() const {
  if (!vsync_) return std::nullopt;
  SDL_DisplayMode mode{};
  const int index = SDL_GetWindowDisplayIndex(window_.get());
  if (index < 0 || SDL_GetCurrentDisplayMode(index, &mode) != 0 || mode.refresh_rate <= 0) {
    return std::nullopt;
  }
  return mode.refresh_rate;
}

std::unique_ptr<DisplayWindow> DisplayWindow::open(const WindowSettings& settings,
                                                   std::string& why) {
  // The host's own handlers decide what SIGINT and SIGTERM do.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The frame clock sets the pace; a present waits for the display only when the pace follows
  // the display's refresh (below).
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  // The window's own surface goes to the display as it is (under X11 in shared memory), not
  // through an OpenGL texture, which SDL would otherwise make of it.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  useVisibleDriversOnly();
  nameTheWindowsClass();

  auto display = std::make_unique<DisplayWindow>();
  if (!display->video_.start()) {
    why = SDL_GetError();
    return nullptr;
  }
  // The desktop's size and what panels leave of it; a guess of a small one if SDL cannot say.
  SDL_DisplayMode desktop{0, 1280, 960, 0, nullptr};
  SDL_GetDesktopDisplayMode(0, &desktop);
  SDL_Rect usable{0, 0, desktop.w, desktop.h};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, desktop.w, desktop.h};
  const WindowPlacement placement =
      placeWindow(settings.scale, settings.remembered, {desktop.w, desktop.h}, {usable.w, usable.h},
                  settings.fourByThree);
  if (!placement.note.empty()) std::cerr << "kestrum: " << placement.note << "\n";
  const WindowSize size = placement.size;
  display->fourByThree_ = settings.fourByThree;
  display->windowedSize_ = size;
  display->openedSize_ = size;
  display->ownSize_ = placement.ownSize;
  // Hidden until the renderer is there: SDL may have to make the window again for it.
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  display->window_.reset(SDL_CreateWindow(windowName, SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, size.width, size.height, flags));
  if (!display->window_) {
    why = SDL_GetError();
    return nullptr;
  }
  const WindowSize smallest = windowSizeAtScale(1, settings.fourByThree);
  SDL_SetWindowMinimumSize(display->window_.get(), smallest.width, smallest.height);
  setWindowIcon(display->window_.get());

  std::optional<PresentationPath> path = settings.path;
  // A display without direct rendering has no card: no need to load OpenGL to find that out.
  if (!path && !mayHaveGraphicsCard(display->window_.get())) path = PresentationPath::processor;
  if (path != PresentationPath::processor) {
    display->renderer_.reset(
        SDL_CreateRenderer(display->window_.get(), -1, SDL_RENDERER_ACCELERATED));
    if (!path && display->renderer_ && !drawsOnGraphicsCard(display->renderer_.get())) {
      display->renderer_.reset();  // OpenGL on the processor: drawing it ourselves is cheaper
    }
    if (!display->renderer_ && path == PresentationPath::graphicsCard) {
      display->renderer_.reset(SDL_CreateRenderer(display->window_.get(), -1, 0));
      if (!display->renderer_) {
        why = SDL_GetError();
        return nullptr;
      }
    }
  }
  // In step with the display: each present waits for its refresh, so that every frame stays
  // on it for the same number of refreshes. Only a renderer can; a display that reports no
  // rate (a virtual one) keeps the fixed pace.
  if (settings.inStepWithDisplay && display->renderer_) {
    display->vsync_ = SDL_RenderSetVSync(display->renderer_.get(), 1) == 0;
  }
  // The biggest window the picture is drawn in: a window manager keeps the window within it.
  std::vector<WindowSize> displays;
  for (int index = 0; index < SDL_GetNumVideoDisplays(); ++index) {
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(index, &bounds) == 0) displays.push_back({bounds.w, bounds.h});
  }
  const WindowSize limit = surfaceLimit(displays);
  SDL_SetWindowMaximumSize(display->window_.get(), limit.width, limit.height);
  display->presenter_ = std::make_unique<Presenter>(
      display->window_.get(), display->renderer_.get(), settings.fourByThree, limit);
  display->eventDescriptor_ = displayConnection(display->window_.get());
  SDL_ShowWindow(display->window_.get());
  SDL_StartTextInput();
  watchTheDisplay(display->window_.get());
  display->sync_ = DisplaySync(display->window_.get());
  if (settings.fullscreen) display->fullscreenWithoutManager(true);
  return display;
}

bool DisplayWindow::fullscreen() const {
  return (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void DisplayWindow::waitForEvents(Clock::time_point until) const {
  // Events Xlib has already read off the connection (while presenting, say) would not wake the
  // wait: they are taken first.
  SDL_PumpEvents();
  if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE) return;
  kestrum::waitForEvents(eventDescriptor_, StopSignals::wakeDescriptor(), until);
}

void DisplayWindow::toggleFullscreen() {
  const bool full = fullscreen();
  if (!full) {
    SDL_GetWindowPosition(window_.get(), &windowedArea_.x, &windowedArea_.y);
    SDL_GetWindowSize(window_.get(), &windowedArea_.w, &windowedArea_.h);
  }
  SDL_SetWindowFullscreen(window_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  fullscreenWithoutManager(!full);
  presenter_->invalidate();
}

void DisplayWindow::fullscreenWithoutManager(bool full) {
  if (windowManagerRuns(window_.get()) != false) return;  // the manager does it, or not on X11
  // SDL only asks a window manager for fullscreen; without one the window would keep the size
  // it had while SDL takes it for the desktop's, and the picture would be cut off. So the
  // window takes the desktop's size itself, and SDL then learns the size the window really has.
  if (full) {
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_.get()), &bounds) != 0) return;
    if (windowedArea_.w == 0) {
      SDL_GetWindowPosition(window_.get(), &windowedArea_.x, &windowedArea_.y);
      windowedArea_.w = windowedSize_.width;
      windowedArea_.h = windowedSize_.height;
    }
    placeWithoutManager(window_.get(), bounds);
  } else if (windowedArea_.w > 0) {
    placeWithoutManager(window_.get(), windowedArea_);
  }
}

void DisplayWindow::windowEvent(const SDL_WindowEvent& event) {
  if (event.event != SDL_WINDOWEVENT_SIZE_CHANGED || fullscreen()) return;
  windowedSize_ = {event.data1, event.data2};
}

RememberedWindow DisplayWindow::state() const {
  WindowSize size = windowedSize_;
  if (!fullscreen()) SDL_GetWindowSize(window_.get(), &size.width, &size.height);
  // Not resized since it opened lowered to fit this desktop: the user's own size stays, for a
  // larger desktop next time, rather than the one this desktop imposed.
  if (ownSize_ && size == openedSize_) size = *ownSize_;
  return {size.width, size.height, scaleOfWindow(size, fourByThree_), fullscreen()};
}

}  // namespace kestrum
