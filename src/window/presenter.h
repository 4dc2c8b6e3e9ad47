// Shows the Screen in the window: palette to colours, sharp scaling, letterbox.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "host/screen_layout.h"
#include "runtime/screen.h"
#include "window/screen_scaling.h"
#include "window/sdl_handles.h"

namespace kestrum {

// Both ways give the same picture, to the bit. The processor's way writes the window's pixels
// itself and hands them to the display (under X11 through shared memory): the cheapest where
// OpenGL runs on the processor anyway. The graphics card's way uploads the picture, at the
// screen's width where no blend is needed across, and lets the card enlarge it.
enum class PresentationPath { processor, graphicsCard };

class Presenter {
 public:
  // `renderer` nullptr: the processor's way, into the window's own surface. A window larger
  // than `limit` either way is not drawn until it is smaller (surfaceLimit()).
  Presenter(SDL_Window* window, SDL_Renderer* renderer, bool fourByThree, WindowSize limit);

  PresentationPath path() const {
    return renderer_ ? PresentationPath::graphicsCard : PresentationPath::processor;
  }
  // Shows the screen in the window's drawable, at its size in pixels. A screen that has not
  // changed since it was last drawn, in a window that has not been uncovered or resized, is
  // already on show and is not drawn again: false then. False too, and the game goes on, when
  // the window is past the limit or the system has no surface or texture for its size: said
  // once, and tried again when the window next changes.
  bool present(const Screen& screen);
  // The window needs drawing again: it was uncovered, resized or changed to fullscreen.
  void invalidate() {
    stale_ = true;
    failed_ = false;
  }
  // How wide the window last showed the screen, in pixels; 0 before it was first drawn.
  int shownWidth() const { return layout_.target.width; }
  // Whether `screen` is what the window shows, so that presenting it would draw nothing.
  bool showing(const Screen& screen) const;
  // The renderer lost its textures' contents (a device reset): upload again.
  void contentLost() {
    stale_ = true;
    scaler_.reset();  // the texture is made again
  }

 private:
  // False when the window is past the limit, or the texture for its size cannot be made.
  bool fitTo(int outputWidth, int outputHeight);
  // Gives up drawing until the window changes; `why` is said once a run.
  bool notDrawn(const std::string& why);
  std::string tooLarge(int width, int height) const;
  // Hands the display the part of the surface that was drawn: the whole window, or only the
  // rectangles that changed.
  bool drawOnSurface(SDL_Surface* surface);
  void drawWithRenderer();

  SDL_Window* window_;
  SDL_Renderer* renderer_;
  bool fourByThree_;
  WindowSize limit_;
  bool failed_ = false;  // nothing drawn until the window changes
  bool told_ = false;    // the reason was said
  int outputWidth_ = 0;
  int outputHeight_ = 0;
  ScreenLayout layout_;
  std::unique_ptr<ScreenScaler> scaler_;  // for the window's present size
  TexturePtr picture_;                    // the graphics card's way: the picture to enlarge
  // The window shows what the scaler took last, unless it must be drawn whole again.
  bool stale_ = true;
  const SDL_Surface* surface_ = nullptr;  // the processor's way: the surface last drawn on
  std::vector<SDL_Rect> changedRects_;    // what the display is told changed, in the window
};

}  // namespace kestrum
