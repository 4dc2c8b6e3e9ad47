// The desktop window with its renderer: opened at start, closed when the display is given back.
#pragma once

#include <SDL.h>

#include <memory>
#include <optional>
#include <string>

#include "window/presenter.h"
#include "window/sdl_handles.h"

namespace kestrum {

struct WindowSettings {
  std::optional<int> scale;  // whole multiples of the screen; default: what fits the desktop
  bool fourByThree = true;
  bool fullscreen = false;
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
  void invalidate() { presenter_->invalidate(); }
  void contentLost() {
    presenter_->contentLost();
    presenter_->invalidate();
  }
  // Desktop fullscreen on and off; the screen keeps its scaling rules in both.
  void toggleFullscreen();

 private:
  SdlVideo video_;  // first in, last out: the window and renderer go before SDL itself
  WindowPtr window_;
  RendererPtr renderer_;
  std::unique_ptr<Presenter> presenter_;  // made once the renderer is there
};

}  // namespace kestrum
