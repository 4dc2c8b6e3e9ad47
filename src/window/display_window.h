// The desktop window with its presenter: opened at start, closed when the display is given back.
#pragma once

#include <SDL.h>

#include <memory>
#include <optional>
#include <string>

#include "app/window_state.h"
#include "host/screen_layout.h"
#include "os/clock.h"
#include "window/presenter.h"
#include "window/sdl_handles.h"
#include "window/x11_display.h"

namespace kestrum {

struct WindowSettings {
  std::optional<int> scale;  // whole multiples of the screen; default: remembered, else what fits
  bool fourByThree = true;
  bool fullscreen = false;
  // Unset: the graphics card's way unless OpenGL runs on the processor anyway.
  std::optional<PresentationPath> path;
  RememberedWindow remembered;  // the size the window had when the last run ended
  // Presents wait for the display's refresh where the graphics card's way can.
  bool inStepWithDisplay = false;
};

class DisplayWindow {
 public:
  // nullptr when there is no display to open a window on; `why` then says what SDL said.
  static std::unique_ptr<DisplayWindow> open(const WindowSettings& settings, std::string& why);
  DisplayWindow() = default;  // empty: open() is the way to get a working one
  DisplayWindow(const DisplayWindow&) = delete;
  DisplayWindow& operator=(const DisplayWindow&) = delete;

  // False when the window already showed this screen and was not drawn again.
  bool present(const Screen& screen) { return presenter_->present(screen); }
  PresentationPath path() const { return presenter_->path(); }
  void invalidate() { presenter_->invalidate(); }
  bool showing(const Screen& screen) const { return presenter_->showing(screen); }
  int shownWidth() const { return presenter_->shownWidth(); }
  bool fourByThree() const { return fourByThree_; }
  // The refreshes a second of the display the window is on, where presents wait for them; none
  // where they do not (the processor's way, a renderer without vsync) or the rate is unknown.
  std::optional<double> refreshRate() const;
  // Whether waitForEvents() returns as soon as an event comes, rather than only at its time.
  bool wakesOnEvents() const { return eventDescriptor_ >= 0; }
  void contentLost() {
    presenter_->contentLost();
    presenter_->invalidate();
  }
  // Desktop fullscreen on and off; the screen keeps its scaling rules in both.
  void toggleFullscreen();
  bool fullscreen() const;
  // Keeps track of the window's size out of fullscreen.
  void windowEvent(const SDL_WindowEvent& event);
  // Size and fullscreen state, for the next run.
  RememberedWindow state() const;
  SDL_Window* window() const { return window_.get(); }
  // Sleeps until `until` or until the display has events for the window, whichever is first,
  // so that a key is seen the moment it arrives.
  void waitForEvents(Clock::time_point until) const;

 private:
  // With no window manager, nobody makes the window as big as the desktop: it does it itself.
  void fullscreenWithoutManager(bool full);

  SdlVideo video_;    // first in, last out: the window and renderer go before SDL itself
  DisplaySync sync_;  // after the window has gone, before SDL
  WindowPtr window_;
  RendererPtr renderer_;                  // none on the processor's way
  std::unique_ptr<Presenter> presenter_;  // made once the way of drawing is chosen
  // The display connection's socket, when it has one (none without X11, as on Windows).
  [[maybe_unused]] int eventDescriptor_ = -1;
  bool fourByThree_ = true;
  bool vsync_ = false;  // presents wait for the refresh
  WindowSize windowedSize_;
  WindowSize openedSize_;              // as the window opened, out of fullscreen
  std::optional<WindowSize> ownSize_;  // the remembered size it was lowered from to fit
  SDL_Rect windowedArea_{};            // where the window was before fullscreen, without a manager
};

}  // namespace kestrum
