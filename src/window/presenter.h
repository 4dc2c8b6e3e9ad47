// Shows the Screen in the window: palette to colours, upload, sharp scaling, letterbox.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>

#include "runtime/screen.h"
#include "window/screen_layout.h"
#include "window/sdl_handles.h"

namespace kestrum {

class Presenter {
 public:
  Presenter(SDL_Renderer* renderer, bool fourByThree);

  // Shows the screen in the window's drawable, at its size in pixels. A screen that has not
  // changed since it was last drawn, in a window that has not been uncovered or resized, is
  // already on show and is not drawn again: false then.
  bool present(const Screen& screen);
  // The window needs drawing again: it was uncovered, resized or changed to fullscreen.
  void invalidate() { stale_ = true; }
  // The renderer lost its textures' contents (a device reset): upload again.
  void contentLost() { uploaded_ = false; }

 private:
  // False when the texture already holds this screen.
  bool upload(const Screen& screen);
  void fitTo(int outputWidth, int outputHeight);

  SDL_Renderer* renderer_;
  bool fourByThree_;
  TexturePtr source_;     // 320x200, drawn with nearest-neighbour
  TexturePtr prescaled_;  // the whole-number enlargement, drawn with linear filtering
  int outputWidth_ = 0;
  int outputHeight_ = 0;
  ScreenLayout layout_;
  // What the source texture holds, so that an unchanged screen is not converted again.
  bool uploaded_ = false;
  bool stale_ = true;
  PixelMemory shownPixels_{};
  Palette shownPalette_{};
};

}  // namespace kestrum
